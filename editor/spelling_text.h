#pragma once
// Small text rules of the editing screens about spellings and counts.

#include <cstdint>
#include <string>
#include <string_view>

#include "names/name_record.h"

namespace vorkel {

// Whether two texts are equal but for the case of the letters a to z.
bool SameLetters(std::string_view a, std::string_view b);
// The decimal text of n, padded on the left with blanks to at least `width` characters.
std::string RightAligned(std::int64_t n, std::size_t width);

}  // namespace vorkel
