#include "rebuild/root_word.h"

namespace vorkel {

bool IsRootSpelling(std::string_view spelling) {
  const std::size_t end = spelling.find_last_not_of(' ');
  const std::string_view word = (end == std::string_view::npos) ? std::string_view{} : spelling.substr(0, end + 1);
  constexpr std::string_view kRoot = "NAME";
  if (word.size() != kRoot.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    char c = word[k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kRoot[k]) return false;
  }
  return true;
}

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
  return {RootOutcome::kAddedRepeatSort, 0};
}

}  // namespace vorkel
