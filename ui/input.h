#pragma once
// Keyboard and mouse input: key codes, input events, the mouse services and hot-zone
// lookup.

#include <cstdint>
#include <vector>

#include "ui/input_event.h"
#include "ui/ui.h"

namespace vorkel {

// Key code: the character code of an ordinary key, or 256 x scan code (as a signed 16-bit
// value) for an extended key. 0 means no key.
using KeyCode = std::int16_t;
inline constexpr KeyCode ExtendedKeyCode(int scanCode) {
  return static_cast<KeyCode>(static_cast<std::uint16_t>(scanCode << 8));
}

// Takes a waiting keystroke and answers its key code, or 0 at once when none waits.
KeyCode PollKeyCode(Ui& ui);
// Waits for a keystroke and answers its key code.
KeyCode WaitKeyCode(Ui& ui);

// The next input event: a waiting keystroke (which is taken) or, failing that, the mouse
// while a button is down; otherwise an event of kind None. Never waits for input.
// Notches of the mouse wheel are events of their own only with `takeWheel` (the list
// screens'); every other reader takes them and drops them, as if they had not come.
InputEvent ReadInputEvent(Ui& ui, bool takeWheel = false);

// Mouse services. Without a mouse they do nothing.
int ResetMouse(Ui& ui);  // button count, 0 without a mouse; the pointer starts hidden
void ShowPointer(Ui& ui);
void HidePointer(Ui& ui);
bool PointerVisible(const Ui& ui);
void WaitButtonsUp(Ui& ui);
void ConfinePointer(Ui& ui, const ScreenRect& area);  // rows and columns the pointer may reach
// Reads the pointer cell and buttons (also when no button is down). The keyboard is not
// looked at. Without a mouse: no button, at the top left cell.
MouseReport ReadMouse(Ui& ui);

// A screen rectangle the mouse can hit: rows and columns inclusive, 1-based.
struct HotZone {
  std::int16_t top = 0, bottom = 0, left = 0, right = 0;
};
// The indexes of the zones a search looks at, inclusive.
struct ZoneRange {
  int first = 1;
  int last = 0;
};
// Index of the first zone (from max(search.first, firstIndex) to min(search.last, last
// index)) containing the cell `at`; 0 if none; -1 without a mouse.
// `zones[i]` is the zone with index i + firstIndex.
int FindHotZone(const Ui& ui, const std::vector<HotZone>& zones, int firstIndex, ZoneRange search, ScreenPoint at);

}  // namespace vorkel
