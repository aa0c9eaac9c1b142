/*
 * Decodes xterm mouse button codes into presses, releases, motion and wheel notches, then into
 * reports at a screen cell. MouseChangeFor keeps no state; Apply folds its result into held_, so
 * changes must reach it in the order they happened. Wheel changes leave held_ alone and get their
 * reports from WheelNotch.
 */
#include "platform/terminal_mouse.h"

#include <algorithm>

#include "platform/screen_memory.h"

namespace vorkel {
namespace {

// xterm's button code: the low two bits name the button (0 left, 1 middle, 2 right, 3 a
// release in X10 reports), 4 Shift, 8 Meta, 16 Ctrl, 32 motion, 64 the wheel (0 up,
// 1 down), 128 the extra buttons 8 to 11.
constexpr int kButtonBits = 3, kMotion = 32, kWheel = 64, kExtraButtons = 128;
constexpr int kLeft = 0, kRight = 2, kX10Release = 3;

}  // namespace

std::optional<MouseChange> MouseChangeFor(int code, bool released) {
  using Kind = MouseChange::Kind;
  const int button = code & kButtonBits;
  // Tested first because the low bits would otherwise pass for an ordinary button: 128 & 3 is 0,
  // the left one.
  if ((code & kExtraButtons) != 0) return std::nullopt;
  if ((code & kWheel) != 0) {
    if (released || (code & kMotion) != 0) return std::nullopt;
    if (button == 0) return MouseChange{Kind::WheelUp, 0};
    if (button == 1) return MouseChange{Kind::WheelDown, 0};
    return std::nullopt;  // sideways
  }
  if ((code & kMotion) != 0) return released ? std::nullopt : std::optional(MouseChange{Kind::Motion, 0});
  if (button == kX10Release) return released ? std::nullopt : std::optional(MouseChange{Kind::Release, 3});
  if (button != kLeft && button != kRight) return std::nullopt;  // the middle button
  const int bit = button == kLeft ? 1 : 2;
  // Shift, Meta and Ctrl are ignored: 18 (16 + 2) is still the right button, bit 2.
  return MouseChange{released ? Kind::Release : Kind::Press, bit};
}

std::optional<InputReport> MouseTracker::WheelNotch(const MouseChange& change, int row, int column) {
  using Kind = MouseChange::Kind;
  if (change.kind != Kind::WheelUp && change.kind != Kind::WheelDown) return std::nullopt;
  if (!ScreenMemory::Inside(row, column)) return std::nullopt;
  InputReport report;
  report.kind = InputReport::Kind::Wheel;
  report.mouse = MouseReport{row, column, 0};
  report.wheel = change.kind == Kind::WheelUp ? -1 : 1;
  return report;
}

std::optional<MouseReport> MouseTracker::Apply(const MouseChange& change, int row, int column) {
  using Kind = MouseChange::Kind;
  switch (change.kind) {
    case Kind::Press:
      // The press never enters held_, so with nothing else held, the motion and release that
      // follow are dropped too.
      if (!ScreenMemory::Inside(row, column)) return std::nullopt;
      held_ |= change.button;
      break;
    case Kind::Release:
      if ((held_ & change.button) == 0) return std::nullopt;
      // A release of 3 clears both bits, even when just one was set.
      held_ &= ~change.button;
      break;
    case Kind::Motion:
      if (held_ == 0) return std::nullopt;
      break;
    case Kind::WheelUp:
    case Kind::WheelDown:
      return std::nullopt;
  }
  // Presses were checked above, so the clamp acts on motion and releases: row 0 becomes 1.
  return MouseReport{std::clamp(row, 1, kScreenRows), std::clamp(column, 1, kScreenColumns), held_};
}

}  // namespace vorkel
