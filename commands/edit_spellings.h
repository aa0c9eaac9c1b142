#pragma once
// The spellings that the lines of a file of edits give for their words, held against the
// words as vorkel --list shows them: a file written for another list (the database
// rebuilt since, VORKEL.DCT or the rules changed) would otherwise edit other words.

#include <string>

#include "commands/edit_file.h"
#include "names/name_table.h"

namespace vorkel {

// The spelling of word p as --list shows it (UTF-8, without trailing blanks).
std::string ListedSpelling(const NameTable& table, std::int32_t p);

// Checks every edit of `file` against the table as loaded (before any edit is made):
// a spelling that is not the word's, or, unless `byNumber`, a number given without its
// spelling, is a fault of the line, and the line's edit is left out of file.edits. A
// number that is no word is left for the plan to name.
void CheckEditSpellings(const NameTable& table, bool byNumber, EditFile& file);

}  // namespace vorkel
