#pragma once
// One input event as the screens read it: nothing, a keystroke, or the mouse while a
// button is down. A screen handles keys and clicks in one loop by looking at the kind.

#include <cstdint>
#include <string>

#include "ui/screen_geometry.h"

namespace vorkel {

struct KeyEvent {
  std::uint8_t scan = 0;        // scan code of the key
  std::uint8_t character = 0;   // character code; 0 for an extended key
  std::uint8_t shiftFlags = 0;  // shift_flag bits: right Shift, left Shift, Ctrl, Alt
  bool operator==(const KeyEvent&) const = default;

  // An extended key (function keys, arrows, Alt combinations) has no character and is
  // known by its scan code; any other key by its character.
  bool IsExtended() const { return character == 0; }
  bool IsExtended(std::uint8_t scanCode) const { return character == 0 && scan == scanCode; }
  // The key as text: its character, or character 0 followed by the scan code.
  std::string Text() const {
    return character == 0 ? std::string{'\0', static_cast<char>(scan)} : std::string(1, static_cast<char>(character));
  }
};

// The mouse as one reading gives it: the pointer cell and the button bits (1 left,
// 2 right).
struct MouseEvent {
  int row = 0;
  int column = 0;
  int buttons = 0;
  bool operator==(const MouseEvent&) const = default;

  bool Left() const { return (buttons & 1) != 0; }
  bool Right() const { return (buttons & 2) != 0; }
  bool AnyButton() const { return (buttons & 3) != 0; }
  ScreenPoint At() const { return ScreenPoint{row, column}; }
};

struct InputEvent {
  enum class Kind : std::uint8_t { None, Key, Mouse, Wheel };
  Kind kind = Kind::None;
  KeyEvent key;      // Kind::Key only
  MouseEvent mouse;  // Kind::Mouse only: a button is down
  int wheel = 0;     // Kind::Wheel only: -1 a notch up, +1 a notch down

  bool IsNone() const { return kind == Kind::None; }
  bool IsKey() const { return kind == Kind::Key; }
  bool IsMouse() const { return kind == Kind::Mouse; }
  bool IsWheel() const { return kind == Kind::Wheel; }
  // A mouse event with the left button down (with or without the right).
  bool LeftButton() const { return IsMouse() && mouse.Left(); }

  static InputEvent FromKey(KeyEvent k) { return InputEvent{Kind::Key, k, {}, 0}; }
  static InputEvent FromMouse(MouseEvent m) { return InputEvent{Kind::Mouse, {}, m, 0}; }
  static InputEvent FromWheel(int notch) { return InputEvent{Kind::Wheel, {}, {}, notch}; }
};

}  // namespace vorkel
