#pragma once
// The second alphabetising: the kept words sorted for the new name tree.

#include <cstdint>
#include <string_view>

#include "names/name_table.h"
#include "rebuild/rebuild_progress.h"

namespace vorkel {

// The order of the tree: the two 16-character spellings with the letters a-z taken as
// capitals, compared byte by byte as unsigned values. Unlike the first alphabetising
// (letters as lower case), the six characters 91 to 96 ([ \ ] ^ _ `) sort after the
// letters here.
bool CapitalisedGreater(std::string_view a, std::string_view b);

// Sorts elements 1 to keptCount by CapitalisedGreater with a Shell sort of halving gaps
// (floor(n / 2), floor(n / 4), ..., 1), each pass an insertion by exchanges that stops
// at the first pair in order, and reports each pass to `progress` as it starts.
// Words whose capitalised spellings are equal end in the order these exact steps leave
// them, which decides what the new name file holds. Positions are 32-bit, so any kept
// count works. The words are read once and stand in the sort as their capitalised
// spellings; the sort makes the same comparisons (each run of exchanges done as one
// shift, which leaves every word in the same place), and each word is then moved to
// its place once. When no two capitalised spellings are equal the one sorted order is
// reached by sorting the spellings directly, and the passes are still reported.
void SortKeptNames(NameTable& table, std::int32_t keptCount, RebuildProgress& progress);

}  // namespace vorkel
