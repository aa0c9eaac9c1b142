#pragma once
// Editing one line of text in place on the screen, as the name list editor reads a new
// spelling: insert and overtype modes, word-wise cursor movement and a length limit.

#include <string>

#include "ui/ui.h"

namespace vorkel {

// Edits `text` (at most `maximum` characters, code page 437) in a field that starts at
// the cursor's position, written in the current colours. Keys: characters 32-255 are
// typed (inserted, or in overtype mode written over the character under the cursor);
// Insert switches the mode (underline cursor for insert, block for overtype);
// Backspace, Delete, Left, Right, Home, End, Ctrl+Left and Ctrl+Right edit and move;
// any other key rings the error beep. Enter ends the edit: the cursor is hidden and the
// text is returned without its trailing spaces.
std::string EditLine(Ui& ui, std::string text, int maximum);

}  // namespace vorkel
