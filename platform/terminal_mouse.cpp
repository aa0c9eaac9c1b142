#include "platform/terminal_mouse.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <array>

#include "platform/screen_memory.h"

namespace vorkel {
namespace {

// The curses buttons the PC mouse has: curses' button 1 is the left one and button 3 the
// right one (button 2 is the middle).
struct ButtonMasks {
  int bit;
  mmask_t pressed, released, clicks;
};
const std::array<ButtonMasks, 2> kButtons = {{
    {1, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED},
    {2, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED},
}};

}  // namespace

std::vector<MouseChange> MouseChangesFor(unsigned long state) {
  using Kind = MouseChange::Kind;
  std::vector<MouseChange> changes;
  for (const ButtonMasks& b : kButtons) {
    if (state & b.pressed) changes.push_back({Kind::Press, b.bit});
    if (state & b.clicks) {
      changes.push_back({Kind::Press, b.bit});
      changes.push_back({Kind::Release, b.bit});
    }
    if (state & b.released) changes.push_back({Kind::Release, b.bit});
  }
  if (changes.empty() && (state & REPORT_MOUSE_POSITION)) changes.push_back({Kind::Motion, 0});
  return changes;
}

std::optional<MouseReport> MouseTracker::Apply(const MouseChange& change, int row, int column) {
  using Kind = MouseChange::Kind;
  switch (change.kind) {
    case Kind::Press:
      if (!ScreenMemory::Inside(row, column)) return std::nullopt;
      held_ |= change.button;
      break;
    case Kind::Release:
      if ((held_ & change.button) == 0) return std::nullopt;
      held_ &= ~change.button;
      break;
    case Kind::Motion:
      if (held_ == 0) return std::nullopt;
      break;
  }
  return MouseReport{std::clamp(row, 1, kScreenRows), std::clamp(column, 1, kScreenColumns), held_};
}

}  // namespace vorkel
