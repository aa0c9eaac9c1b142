#pragma once
// Find in the name list: F3 or Ctrl+F opens a "Find:" line on row 24, below the list.
// As the user types, the highlight moves to the first word whose spelling begins with the
// text; F3 (or Ctrl+F) goes on to the next word that contains the text anywhere. Letters
// compare as the list is ordered: A to Z as their lower-case forms, every other byte as
// itself. Enter keeps the highlight where it is, Esc puts the list back as it was when
// Find opened (the page and the highlight). Row 24, the cursor and the text colours are
// left as they were.

#include "names/name_table.h"
#include "ui/list_screen.h"
#include "ui/ui.h"

namespace vorkel {

// The row, and the column of "Find: ": the typed text starts at column 45, where Edit
// Name's new spelling does.
inline constexpr int kFindRow = 24;
inline constexpr int kFindColumn = 39;

// F3, or Ctrl+F.
bool IsFindKey(const ListAction& action);

// Runs Find until Enter or Esc. Keys while it runs:
// - a character (code page 437, 32 to 255) is added to the text, at most 16; the
//   highlight moves to the first word in the list that begins with the text;
// - Backspace takes the last character back and finds again from the top; with the text
//   empty again the highlight goes back to where it was when Find opened;
// - F3 or Ctrl+F: the next word after the highlighted one that contains the text; past
//   the last word the search goes on from the first, with the error sound to tell that
//   it went round;
// - Enter closes Find, the highlight where it is; Esc closes it with the list put back.
// A text no word matches, F3 with no text, a seventeenth character and every other key
// sound the list's error sound and leave the highlight where it is. The page and the
// scroll bar follow the highlight as they follow the arrow keys (each move is shown at
// once); clicks and the wheel do nothing while Find is open.
void FindName(Ui& ui, ListScreen& list, const NameTable& table);

}  // namespace vorkel
