#pragma once
// One input event as the screens read it: nothing, a keystroke, or the mouse while a
// button is down. A screen handles keys and clicks in one loop by looking at the kind.
// The key and the mouse are the console's own types (platform/console.h).

#include <cstdint>

#include "platform/console.h"
#include "ui/screen_geometry.h"

namespace vorkel {

// The pointer cell of a mouse reading, as a point of the screen.
inline ScreenPoint CellOf(const MouseReport& mouse) { return ScreenPoint{mouse.row, mouse.column}; }

struct InputEvent {
  enum class Kind : std::uint8_t { None, Key, Mouse, Wheel };
  Kind kind = Kind::None;
  KeyStroke key;      // Kind::Key only
  MouseReport mouse;  // Kind::Mouse only: a button is down
  int wheel = 0;      // Kind::Wheel only: -1 a notch up, +1 a notch down

  bool IsNone() const { return kind == Kind::None; }
  bool IsKey() const { return kind == Kind::Key; }
  bool IsMouse() const { return kind == Kind::Mouse; }
  bool IsWheel() const { return kind == Kind::Wheel; }
  // A mouse event with the left button down (with or without the right).
  bool LeftButton() const { return IsMouse() && mouse.Left(); }

  static InputEvent FromKey(KeyStroke k) { return InputEvent{Kind::Key, k, {}, 0}; }
  static InputEvent FromMouse(MouseReport m) { return InputEvent{Kind::Mouse, {}, m, 0}; }
  static InputEvent FromWheel(int notch) { return InputEvent{Kind::Wheel, {}, {}, notch}; }
};

}  // namespace vorkel
