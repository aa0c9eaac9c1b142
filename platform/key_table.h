#pragma once
// What a terminal's keys stand for on the PC keyboard. A terminal sends a key as a byte
// (a character or a control character), as Esc and a byte (the Alt key), or as an escape
// sequence; this file names the PC keystroke for each. Nothing here talks to a terminal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace vorkel {

// The modifier bits xterm adds, plus one, into the parameters of its key sequences
// ("\E[1;5D" is Ctrl+Left: 5 = 1 + Ctrl).
inline constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// The keys that terminals send as escape sequences, each with its PC forms.
enum class TerminalKey : std::uint8_t {
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete,
  Begin,  // the keypad's 5 with Num Lock off
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  KeypadEnter,
  Tab,  // sent as a sequence only with Shift (back tab)
  // The keypad's characters in application mode.
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadStar, KeypadPlus, KeypadComma, KeypadMinus, KeypadPoint, KeypadSlash, KeypadEquals,
};

// A terminal key with the modifiers held (kMod* bits).
struct ModifiedKey {
  TerminalKey key;
  int modifiers = 0;
};

// The PC keystroke: the scan code of the key as the PC gives it with Alt, else Ctrl, else
// Shift held (the BIOS's order), and shift flags for every modifier held. Nothing where
// the PC has no such key (Meta, Alt with a keypad character).
std::optional<KeyStroke> PcKeystroke(const ModifiedKey& key);

// An escape sequence taken apart by its grammar:
//   CSI  ESC [ parameters final     parameters 0x20-0x3F, final 0x40-0x7E
//   SS3  ESC O parameters final
// plus the linux console's F1-F5, ESC [ [ A to ESC [ [ E (introducer LinuxFunction).
struct EscapeSequence {
  enum class Introducer { Csi, Ss3, LinuxFunction } introducer = Introducer::Csi;
  std::string_view parameters;
  char final = 0;
};

// The key of a sequence in the usual xterm, rxvt, linux-console, screen and tmux forms;
// nothing for any other.
std::optional<ModifiedKey> KnownSequence(const EscapeSequence& sequence);

// The keystroke of one byte below 128 other than Esc: a character with its US-layout scan
// code, a Ctrl+letter, Backspace (8 and 127), Tab, Enter.
KeyStroke ByteKeystroke(std::uint8_t byte);

// Esc followed by a byte below 128 other than Esc: the key typed with Alt held.
KeyStroke AltByteKeystroke(std::uint8_t byte);

// Esc followed by Esc: Alt+Esc.
KeyStroke AltEscKeystroke();

// A typed character: the code page 437 byte that shows it (scan code 0, as typed on the
// keypad with Alt), or nothing when code page 437 lacks it (the user is refused).
std::optional<KeyStroke> CharacterKeystroke(char32_t codePoint);

// The terminal key a terminfo key capability names (kcuu1, kf13, kDC5 ...), or nothing.
std::optional<ModifiedKey> CapabilityKey(std::string_view name);

// The name of every capability CapabilityKey knows.
std::vector<std::string> KeyCapabilityNames();

}  // namespace vorkel
