#pragma once
// Dropping the words the rebuilt database no longer needs.

#include <cstdint>

#include "names/name_table.h"

namespace vorkel {

// Expects the table in old-number order after AssignNewNumbers. Moves every word with a
// use count of 1 or more to the front, in the order they stand, and answers how many
// there are (the kept count): elements 1 to the kept count are then the kept words,
// elements after it are leftovers. Dropped are the words nobody refers to: never used,
// deleted, merged into another word, and root-spelled words other than the root word
// (AssignNewNumbers gives those a use count of 0; the root word has 1).
// The kept words are exactly those that removing each dropped word in turn, shifting the
// words behind it down by one, would leave; this takes one pass instead of one shift per
// dropped word.
std::int32_t DropUnusedNames(NameTable& table, std::int32_t total);

}  // namespace vorkel
