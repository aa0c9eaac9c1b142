/*
 * Makes sure the kept words contain the root word and words the messages about the search.
 * PlaceRootWord changes the table only when both searches miss and an element is free.
 * RootSearchLines works from the returned placement alone, without the table.
 */
#include "rebuild/root_placement.h"

namespace vorkel {

namespace {

NameRecord AddedRootWord() {
  NameRecord root;
  SetSpelling(root, kRootSpelling);
  root.useCount = 1;
  root.newNumber = 1;
  return root;
}

}  // namespace

RootPlacement PlaceRootWord(NameTable& table, std::int32_t total, std::int32_t& keptCount) {
  // The store's search, letters without case, over the whole spelling.
  NameRecord key;
  SetSpelling(key, kRootSpelling);
  const std::int32_t found =
      table.Store().FindElement(table.Handle(), 1, keptCount, kSpellingKey, Pack(key));
  if (found >= 1) return {RootOutcome::kFound, found, false};

  // Over a single element the store's search misses even the root word itself, so adding one
  // without this scan could duplicate it.
  for (std::int32_t i = 1; i <= keptCount; ++i)
    if (IsRootWord(table.Get(i))) return {RootOutcome::kFound, i, true};

  if (keptCount >= total) return {RootOutcome::kNoFreeElement, 0, true};
  // With total 500, a keptCount of 499 becomes 500 and the word fills the last element.
  ++keptCount;
  table.Put(keptCount, AddedRootWord());
  return {RootOutcome::kAddedRepeatSort, 0, true};
}

std::vector<std::string> RootSearchLines(const RootPlacement& placement) {
  if (!placement.searchedOneByOne) return {};
  if (placement.outcome == RootOutcome::kFound)
    return {"The root name was not found.  Initiating a detailed search to verify.", "",
            "Root name found!  Continuing with left and right links.", ""};
  std::vector<std::string> lines{"", "Root name verified not present.", ""};
  if (placement.outcome == RootOutcome::kNoFreeElement) {
    for (std::string_view line : kContactLines) lines.emplace_back(line);
    lines.emplace_back("");
    lines.emplace_back("for corrective action.  Thank you.");
  }
  return lines;
}

}  // namespace vorkel
