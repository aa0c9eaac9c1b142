#pragma once
// Placing the root word NAME among the kept words before the tree links are built.

#include <cstdint>
#include <string_view>

#include "names/name_record.h"
#include "names/name_table.h"
#include "names/root_word.h"
#include "ui/ui.h"

namespace vorkel {

// The maker's contact lines, shown when the program meets a database it cannot repair.
inline constexpr std::string_view kContactLines[] = {
    "The README file of the Brindlecart project tells how to report",
    "a problem and what to send with it.",
};

enum class RootOutcome {
  kFound,            // rootIndex is the root word's element
  kAddedRepeatSort,  // a root word was added as the last kept element: sort again, then ask again
  kNoFreeElement,    // no root word and no room for one: the messages are shown, the run ends
};

struct RootPlacement {
  RootOutcome outcome = RootOutcome::kFound;
  std::int32_t rootIndex = 0;  // only for kFound
};

// Finds the root word among elements 1 to keptCount of the alphabetised kept words.
// First the store's search (letters without case) for "Name"; when that finds nothing
// (as it always does over a single element), the screen says "The root name was not
// found.  Initiating a detailed search to verify." at row 1 and the elements are looked
// at one by one with the root spelling test; a hit adds "Root name found!  Continuing
// with left and right links." and is kFound.
// With no root word at all the screen is cleared and says "Root name verified not
// present."; then, when keptCount equals total (nothing was dropped, so no element is
// free), the contact lines and "for corrective action.  Thank you." follow and the
// answer is kNoFreeElement. Otherwise the root word (spelling "Name", use count 1, old
// number 0, no links, new number 1) is written as element keptCount + 1, keptCount is
// raised by one and the answer is kAddedRepeatSort: the caller sorts the kept words
// again and calls this once more.
RootPlacement PlaceRootWord(NameTable& table, std::int32_t total, std::int32_t& keptCount, Ui& ui);

}  // namespace vorkel
