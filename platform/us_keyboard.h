#pragma once
// The PC's keys as the screens know them: scan codes, the characters of the control keys,
// the shift flags of a keystroke, and the US keyboard layout (the scan code of the key
// that types an ASCII character, and whether Shift is needed for it).

#include <cstdint>

#include "platform/console.h"

namespace vorkel {

// Scan codes of the PC keyboard used by the screens and the key tables.
namespace scan {
inline constexpr std::uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
inline constexpr std::uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlPgUp = 132;
inline constexpr std::uint8_t kAltF5 = 108;
inline constexpr std::uint8_t kF3 = 61;
inline constexpr std::uint8_t kKeypadEnterPrefix = 224;
}  // namespace scan

// The characters the control keys type.
namespace key_char {
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
inline constexpr std::uint8_t kCtrlF = 6;
}  // namespace key_char

// The shift flags of a keystroke, as the PC's keyboard status byte holds them.
namespace shift_flag {
inline constexpr std::uint8_t kRightShift = 1, kLeftShift = 2, kCtrl = 4, kAlt = 8;
}  // namespace shift_flag

struct UsKey {
  std::uint8_t scan = 0;  // 0: no key types this character
  bool shifted = false;
};

// The key that types ASCII character c (control characters 1-26 are Ctrl+letter).
UsKey UsKeyFor(std::uint8_t c);

// The keystroke for a typed character: ASCII by the US layout; any other code page 437
// character arrives with scan code 0, as typed through the keypad.
KeyStroke KeyStrokeForCharacter(std::uint8_t c);

// An extended key: character 0 and the scan code.
inline KeyStroke ExtendedKey(std::uint8_t scanCode, std::uint8_t shiftFlags = 0) {
  return KeyStroke{0, scanCode, shiftFlags};
}

}  // namespace vorkel
