#pragma once
// Placing the root word NAME among the kept words before the tree links are built.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "names/name_record.h"
#include "names/name_table.h"
#include "names/root_word.h"

namespace vorkel {

// The maker's contact lines, shown when the program meets a database it cannot repair.
inline constexpr std::string_view kContactLines[] = {
    "The README file of the Brindlecart project tells how to report",
    "a problem and what to send with it.",
};

enum class RootOutcome {
  kFound,            // rootIndex is the root word's element
  kAddedRepeatSort,  // a root word was added as the last kept element: sort again, then ask again
  kNoFreeElement,    // no root word and no room for one: the run ends
};

struct RootPlacement {
  RootOutcome outcome = RootOutcome::kFound;
  std::int32_t rootIndex = 0;  // only for kFound
  // The store's search found nothing and the words were looked at one by one (kFound
  // after that search, and always before kAddedRepeatSort and kNoFreeElement).
  bool searchedOneByOne = false;
};

// Finds the root word among elements 1 to keptCount of the alphabetised kept words.
// First the store's search (letters without case) for "Name"; when that finds nothing
// (as it always does over a single element), the elements are looked at one by one
// with the root spelling test. With no root word at all, when keptCount equals total
// (nothing was dropped, so no element is free), the answer is kNoFreeElement.
// Otherwise the root word (spelling "Name", use count 1, old number 0, no links, new
// number 1) is written as element keptCount + 1, keptCount is raised by one and the
// answer is kAddedRepeatSort: the caller sorts the kept words again and calls this once
// more. What the search came to is the caller's to show (RootSearchLines).
RootPlacement PlaceRootWord(NameTable& table, std::int32_t total, std::int32_t& keptCount);

// The lines the screens show for a placement, from row 1: none when the store's search
// found the word; after a search one by one that found it, "The root name was not
// found.  Initiating a detailed search to verify.", an empty line, "Root name found!
// Continuing with left and right links." and an empty line; without a root word (on a
// cleared screen), an empty line, "Root name verified not present." and an empty line,
// followed, when there is no room for one, by the contact lines, an empty line and "for
// corrective action.  Thank you.".
std::vector<std::string> RootSearchLines(const RootPlacement& placement);
// Whether the screen is cleared before the lines: only when no root word was found.
inline bool RootSearchClearsScreen(const RootPlacement& placement) {
  return placement.outcome != RootOutcome::kFound;
}

}  // namespace vorkel
