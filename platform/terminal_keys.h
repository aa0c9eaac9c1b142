#pragma once
// Terminal keys as PC keystrokes. ncurses hands over either a decoded key (a KEY_* code,
// or one of the codes this file registers for escape sequences that terminfo does not
// always describe) or a typed character (a Unicode code point). These functions turn
// either into the character code, scan code and shift flags the PC keyboard would give.
// Nothing here talks to a terminal, so all of it can be tested without one.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace vorkel {

// An escape sequence that the terminal back end registers with define_key() under
// kFirstDefinedKeyCode + its index in DefinedSequences().
struct DefinedSequence {
  std::string_view sequence;
  KeyStroke key;
};

// Our own key codes start here: above every code ncurses assigns, and small enough for
// its key tables (16 bits).
inline constexpr int kFirstDefinedKeyCode = 0x2000;

std::span<const DefinedSequence> DefinedSequences();

// The keystroke for one code from get_wch(): `functionKey` is true when it reported
// KEY_CODE_YES (a decoded key), false for a typed character. Nothing for codes that are
// no key (mouse, resize, unknown keys) or characters code page 437 cannot show.
std::optional<KeyStroke> TranslateKey(int code, bool functionKey);

// True for a typed character that has no code page 437 form: it is refused with a beep.
bool RefusedCharacter(int code, bool functionKey);

// The Alt key reaches a terminal program as Esc followed at once by the key. The decoder
// sees the codes of one read in order and holds an Esc back until it knows whether a key
// follows it in the same read.
class AltPrefixDecoder {
 public:
  // The keystrokes completed by this code, in order (none, one or two).
  std::vector<KeyStroke> Feed(int code, bool functionKey);
  // The read is over: a held Esc was a lone Esc.
  std::optional<KeyStroke> Flush();
  bool Holding() const { return escHeld_; }

 private:
  bool escHeld_ = false;
};

}  // namespace vorkel
