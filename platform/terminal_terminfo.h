#pragma once
// What the terminal's terminfo description says about its keys, its mouse and its
// cursor shapes, read before curses starts.

#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace vorkel {

struct TerminalDescription {
  // The terminal's key strings that begin with Esc (single bytes are the same on every
  // terminal and stay with the built-in table).
  std::vector<TerminalKeyString> keys;
  // The cursor-style sequences (DECSCUSR, terminfo's Ss) for the two shapes the screens
  // use, and terminfo's reset (Se; the console gives back style 0, the user's own, instead).
  std::string underlineCursor;
  std::string blockCursor;
  std::string cursorStyleReset;
  // The terminal reports the mouse as xterm does (terminfo's kmous, or an xterm by name).
  bool mouse = false;
};

// Reads the description of terminal type `term` for the terminal on `fd`. False when the
// terminal database has no such type.
bool ReadTerminalDescription(const char* term, int fd, TerminalDescription& description);

}  // namespace vorkel
