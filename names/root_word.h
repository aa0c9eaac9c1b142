#pragma once
// The root word NAME: the word that always has name number 1 and stands at the root of
// the name tree. The one test of it, shared by the editing screens (which refuse to
// change it), the renumbering, the tree links and the check of a written NAME2.DAT.

#include <string_view>

#include "names/name_record.h"

namespace vorkel {

// The spelling given to a root word the program has to add.
inline constexpr std::string_view kRootSpelling = "Name";

// A spelling is the root word when, with its trailing blanks removed and the letters
// a-z taken as capitals, it reads exactly NAME. Leading blanks count, so " NAME" is not
// the root word.
bool IsRootSpelling(std::string_view spelling);
bool IsRootWord(const NameRecord& record);

}  // namespace vorkel
