/*
 * Makes sure the kept words contain the root word, reporting on the screen as it goes. A hit in
 * the store's search returns with nothing drawn. After a miss, the scan leads to one of three
 * endings, and each calls Present before it returns.
 */
#include "rebuild/root_word.h"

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

RootPlacement PlaceRootWord(NameTable& table, std::int32_t total, std::int32_t& keptCount, Ui& ui) {
  // The store's search, letters without case, over the whole spelling.
  NameRecord key;
  SetSpelling(key, kRootSpelling);
  const std::int32_t found =
      table.Store().FindElement(table.Handle(), 1, keptCount, kSpellingKey, Pack(key));
  if (found >= 1) return {RootOutcome::kFound, found};

  ui.text.Locate(1, 1);
  ui.text.PrintLine("The root name was not found.  Initiating a detailed search to verify.");
  for (std::int32_t i = 1; i <= keptCount; ++i) {
    if (!IsRootWord(table.Get(i))) continue;
    ui.text.PrintLine();
    ui.text.PrintLine("Root name found!  Continuing with left and right links.");
    ui.text.PrintLine();
    ui.console.Present();
    return {RootOutcome::kFound, i};
  }

  ui.text.Clear();
  ui.text.PrintLine();
  ui.text.PrintLine("Root name verified not present.");
  ui.text.PrintLine();
  // Tested before the table is touched: with total 500 and keptCount 500, the word would need
  // element 501.
  if (keptCount >= total) {
    for (std::string_view line : kContactLines) ui.text.PrintLine(line);
    ui.text.PrintLine();
    ui.text.PrintLine("for corrective action.  Thank you.");
    ui.console.Present();
    return {RootOutcome::kNoFreeElement, 0};
  }
  ++keptCount;
  table.Put(keptCount, AddedRootWord());
  ui.console.Present();
  // The index stays 0 because the sort the caller runs next can move the word from the end.
  return {RootOutcome::kAddedRepeatSort, 0};
}

}  // namespace vorkel
