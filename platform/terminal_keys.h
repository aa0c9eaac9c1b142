#pragma once
// The terminal's input bytes as PC keystrokes and mouse changes. The decoder is fed the
// bytes as they are read and told when nothing more arrived within the wait (KeyWait in
// key_wait.h keeps the time); it reads every escape sequence whole by its grammar, so
// that no part of a sequence is ever taken for a key of its own:
//   - CSI, ESC [ parameters final, and SS3, ESC O parameters final, are one key each: the
//     PC key where the sequence is a known one (key_table.h, then the terminal's own key
//     strings), else the unknown key, which every screen refuses with its error sound;
//   - Esc followed by a key or a sequence is that key with Alt;
//   - Esc is a lone Esc byte with nothing after it within the wait, and a sequence cut
//     off by the wait is the unknown key;
//   - typed characters arrive as UTF-8 (or single bytes, ISO 8859-1, in other locales)
//     and become their code page 437 bytes; one that code page 437 lacks is refused;
//   - mouse reports, X10 (ESC [ M and three bytes) and SGR (ESC [ < b;x;y M or m). The
//     console asks for X10 reports only, but a terminal that another program left in
//     SGR mode (1006) sends SGR ones as soon as reporting is on.
// Nothing here talks to a terminal, so all of it can be tested without one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/key_table.h"
#include "platform/terminal_mouse.h"

namespace vorkel {

// The key the screens receive for a sequence no PC key stands for: an extended key with a
// scan code the PC keyboard never gives, so every screen treats it as a key it does not
// know (never Esc, Enter or a character).
KeyStroke UnknownKey();

// One item of decoded input.
struct DecodedInput {
  enum class Kind {
    Key,      // `key`: a keystroke, or UnknownKey()
    Refused,  // a typed character that cannot be shown: the error beep, no key
    Mouse,    // `mouse` at `row`, `column` (1-based cells as the terminal counts them)
  } kind = Kind::Key;
  KeyStroke key;
  MouseChange mouse;
  int row = 0;
  int column = 0;
  bool operator==(const DecodedInput&) const = default;
};

// A key string of the terminal's own (from its terminfo description) and the key it is.
struct TerminalKeyString {
  std::string sequence;  // beginning with ESC
  ModifiedKey key;
};

struct KeyDecoderOptions {
  bool utf8 = true;   // false: each byte of 128 and above is one ISO 8859-1 character
  bool mouse = true;  // ESC [ M starts an X10 mouse report (else it is an unknown key)
  // Used for sequences the built-in table does not know: CSI and SS3 sequences, and
  // ESC with one byte.
  std::vector<TerminalKeyString> terminalKeys;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Decodes the bytes of one read, appending what they complete to `out`. A sequence or
  // character left unfinished waits for the next read or for Expire.
  void Feed(std::string_view bytes, std::vector<DecodedInput>& out);
  // Nothing more arrived within the wait: what is held back is complete as it is (a
  // lone Esc, Alt+[ or Alt+O, or else a cut-off sequence: the unknown key).
  void Expire(std::vector<DecodedInput>& out);
  // True while bytes are held back waiting for more.
  bool Pending() const { return state_ != State::Ground; }

  // The longest parameter text kept; a longer sequence is still read whole, as unknown.
  static constexpr std::size_t kMaxParameters = 32;

 private:
  enum class State { Ground, Escape, Csi, Ss3, LinuxFunction, X10Mouse, Utf8 };

  void Byte(std::uint8_t byte, std::vector<DecodedInput>& out);
  void GroundByte(std::uint8_t byte, std::vector<DecodedInput>& out);
  void EscapeByte(std::uint8_t byte, std::vector<DecodedInput>& out);
  void SequenceByte(std::uint8_t byte, std::vector<DecodedInput>& out);
  void LinuxFunctionByte(std::uint8_t byte, std::vector<DecodedInput>& out);
  void X10Byte(std::uint8_t byte, std::vector<DecodedInput>& out);
  void Utf8Byte(std::uint8_t byte, std::vector<DecodedInput>& out);

  void StartCharacter(std::uint8_t byte, std::vector<DecodedInput>& out);
  void FinishCharacter(bool valid, std::vector<DecodedInput>& out);
  void FinishSequence(EscapeSequence::Introducer introducer, char final, std::vector<DecodedInput>& out);
  void EmitKey(const KeyStroke& key, std::vector<DecodedInput>& out);
  void EmitUnknown(std::vector<DecodedInput>& out);
  void EmitMouse(int button, bool release, int row, int column, std::vector<DecodedInput>& out);
  void Reset();

  KeyDecoderOptions options_;
  State state_ = State::Ground;
  bool alt_ = false;  // an Esc came before the Esc that began this sequence (Alt)
  std::string parameters_;
  bool overlong_ = false;
  std::uint8_t x10_[3] = {};
  int x10Count_ = 0;
  char32_t codePoint_ = 0;
  int utf8Needed_ = 0;
  char32_t utf8Minimum_ = 0;
  bool characterAlt_ = false;  // the character being read came after Esc
};

}  // namespace vorkel
