#pragma once
// The links of the new name tree. Every kept word gets a left and a right link, as new
// name numbers (0 for no subtree), so that the words form a binary search tree in the
// order of the second alphabetising, rooted at the root word.

#include <cstdint>

#include "names/name_table.h"

namespace vorkel {

// Links element m, which stands for the positions lo to hi, to the middles of its two
// halves, lm = floor((m + lo) / 2) and rm = floor((hi + m) / 2), when each differs from
// m and is still unplaced (both its links 0), and goes on from each middle it linked,
// the left one with everything below it first. The fields it needs are read from the
// table once and the links written back once; the calls still to make are kept on a
// list of its own, not on the machine stack.
void BuildLinks(NameTable& table, std::int32_t m, std::int32_t lo, std::int32_t hi);

// Expects elements 1 to keptCount alphabetised, each with both links 0 and a distinct
// new number, and the root word at rootIndex. Links them all into one tree rooted at
// the root word: BuildLinks over the whole range, and then, since that never links the
// last word under another, the last word as the right link of the one before it (when
// that link is still free and the last word is not the root).
void LinkTree(NameTable& table, std::int32_t rootIndex, std::int32_t keptCount);

}  // namespace vorkel
