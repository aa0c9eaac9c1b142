#pragma once
// The name list editor: every word of the name table, four columns at a time with its use
// count, on which the user deletes a word, merges it into another or respells it.
// EditNameList itself is declared with the other editing screen in editing_screens.h.

#include <string>

#include "editor/editing_screens.h"
#include "names/name_record.h"

namespace vorkel {

// The 18 characters shown for a word: the 16-character spelling and the use count right
// aligned in 2 columns; a longer count follows the spelling without its trailing blanks,
// and where the two do not fit in 18 the spelling is followed by "**".
std::string FormatNameLine(const NameRecord& record);

}  // namespace vorkel
