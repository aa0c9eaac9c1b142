#include "ui/input.h"

#include <algorithm>

#include "platform/us_keyboard.h"

namespace vorkel {
namespace {

// Scan code the keyboard reports for Ctrl+Break, which arrives with both codes 0.
constexpr std::uint8_t kBreakScan = 70;
// Alt+1 .. Alt+0 arrive as scan codes 120 .. 129; the keys 1 .. 0 have scans 2 .. 11.
constexpr std::uint8_t kAltDigitFirst = 120, kAltDigitLast = 129, kAltDigitOffset = 118;

// The character 224 marks a grey key of an enhanced keyboard when it comes with a scan
// code; typed as a character (code page 437 alpha) it has none.
bool IsGreyKeyPrefix(const KeyStroke& key) { return key.character == 224 && key.scan != 0; }

void ApplyMouse(Ui& ui, const MouseReport& report) { ui.mouse.pointer = report; }

// Applies the mouse reports that stand before the next keystroke; they happened first.
// Wheel notches among them are dropped: they move no pointer and hold no button.
void ApplyMouseReportsAhead(Ui& ui) {
  while (const InputReport* next = ui.console.Peek()) {
    if (next->kind == InputReport::Kind::Key) return;
    if (next->kind == InputReport::Kind::Mouse) ApplyMouse(ui, next->mouse);
    ui.console.Pop();
  }
}

// Before a poll: wait briefly if the previous poll found nothing and nothing waits now.
void IdleIfStillEmpty(Ui& ui) {
  if (ui.lastPollEmpty && ui.console.Peek() == nullptr) ui.console.Idle();
}

}  // namespace

KeyCode PollKeyCode(Ui& ui) {
  IdleIfStillEmpty(ui);
  ApplyMouseReportsAhead(ui);
  const InputReport* next = ui.console.Peek();
  if (next == nullptr) {
    ui.lastPollEmpty = true;
    return 0;
  }
  const KeyStroke key = next->key;
  ui.console.Pop();
  ui.lastPollEmpty = false;
  if (key.character == 0 || IsGreyKeyPrefix(key)) return ExtendedKeyCode(key.scan);
  return static_cast<KeyCode>(key.character);
}

KeyCode WaitKeyCode(Ui& ui) {
  for (;;) {
    const KeyCode code = PollKeyCode(ui);
    if (code != 0) return code;
  }
}

InputEvent ReadInputEvent(Ui& ui, bool takeWheel) {
  IdleIfStillEmpty(ui);
  if (!ui.mouse.present) ApplyMouseReportsAhead(ui);

  InputEvent event;
  const InputReport* next = ui.console.Peek();
  bool tookSomething = false;
  while (next != nullptr && next->kind == InputReport::Kind::Wheel) {
    const int notch = next->wheel;
    ui.console.Pop();
    if (takeWheel) {
      ui.lastPollEmpty = false;
      return InputEvent::FromWheel(notch);
    }
    tookSomething = true;
    next = ui.console.Peek();
  }
  if (next != nullptr && next->kind == InputReport::Kind::Key) {
    KeyStroke key = next->key;
    ui.console.Pop();
    tookSomething = true;
    if (IsGreyKeyPrefix(key)) key.character = 0;
    if (key.character == 0 && key.scan == 0) key.scan = kBreakScan;
    if (key.scan == scan::kKeypadEnterPrefix && key.character == key_char::kEnter) key.scan = scan::kEnter;
    if (key.character == 0 && key.scan >= kAltDigitFirst && key.scan <= kAltDigitLast)
      key.scan = static_cast<std::uint8_t>(key.scan - kAltDigitOffset);
    key.shiftFlags &= 0x0F;
    event = InputEvent::FromKey(key);
  } else if (ui.mouse.present) {
    MouseReport report;
    if (ui.console.TakeMouse(report)) {
      ApplyMouse(ui, report);
      tookSomething = true;
    }
    if (ui.mouse.pointer.AnyButton()) event = InputEvent::FromMouse(ui.mouse.pointer);
  }
  ui.lastPollEmpty = !tookSomething;
  return event;
}

int ResetMouse(Ui& ui) {
  ui.mouse.buttons = std::max(0, ui.console.MouseButtons());
  ui.mouse.present = ui.mouse.buttons > 0;
  ui.mouse.shown = false;
  ui.mouse.pointer = MouseReport{};
  return ui.mouse.buttons;
}

void ShowPointer(Ui& ui) {
  if (ui.mouse.present) ui.mouse.shown = true;
}

void HidePointer(Ui& ui) { ui.mouse.shown = false; }

bool PointerVisible(const Ui& ui) { return ui.mouse.shown; }

MouseReport ReadMouse(Ui& ui) {
  if (!ui.mouse.present) return MouseReport{};
  // Only mouse reports count here: a waiting keystroke is left for the caller, and a loop
  // that keeps reading the mouse still waits briefly between reads.
  MouseReport report;
  bool took = ui.console.TakeMouse(report);
  if (!took && ui.lastPollEmpty) {
    ui.console.Idle();
    took = ui.console.TakeMouse(report);
  }
  if (took) ApplyMouse(ui, report);
  ui.lastPollEmpty = !took;
  return ui.mouse.pointer;
}

void WaitButtonsUp(Ui& ui) {
  if (!ui.mouse.present) return;
  while (ReadMouse(ui).AnyButton()) {
  }
}

void ConfinePointer(Ui& ui, const ScreenRect& area) {
  if (!ui.mouse.present) return;
  ui.mouse.confineTop = area.top;
  ui.mouse.confineLeft = area.left;
  ui.mouse.confineBottom = area.bottom;
  ui.mouse.confineRight = area.right;
}

int FindHotZone(const Ui& ui, const std::vector<HotZone>& zones, int firstIndex, ZoneRange search, ScreenPoint at) {
  if (!ui.mouse.present) return -1;
  const int listLast = firstIndex + static_cast<int>(zones.size()) - 1;
  const int from = std::max(search.first, firstIndex);
  const int to = std::min(search.last, listLast);
  for (int index = from; index <= to; ++index) {
    const HotZone& z = zones[static_cast<std::size_t>(index - firstIndex)];
    if (z.top == 0) return 0;
    if (z.top <= at.row && at.row <= z.bottom && z.left <= at.column && at.column <= z.right) return index;
  }
  return 0;
}

}  // namespace vorkel
