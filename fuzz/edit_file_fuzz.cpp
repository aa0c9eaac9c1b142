// The file of edits of vorkel --apply: the input is the file, read and judged against a
// small alphabetised table. Whatever it holds, the verdict keeps the name list editor's
// rules: a file that is no UTF-8 text is refused whole; every fault names a line of the
// file; and a file without faults comes to change records the editor could have written,
// each word changed at most once, never the root word, and every merge going to a word
// that keeps its references (in use and not slated), so the rebuild loses none. Held
// against the table, a line keeps its edit only when every number it names is a word
// whose spelling the line gives exactly (or, taken by number, gives none or exactly).

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "commands/edit_file.h"
#include "commands/edit_plan.h"
#include "commands/edit_spellings.h"
#include "harness/fuzz_check.h"
#include "names/name_edits.h"
#include "names/name_table.h"
#include "names/root_word.h"
#include "support/memory_file_system.h"

namespace {

using namespace vorkel;

const std::vector<std::pair<std::string, int>> kWords = {
    {"Smith", 4}, {"SMITH", 2}, {"Smyth", 3}, {"Name", 0}, {"Jones", 1}, {"Unused", 0},
    {"McDonald", 5}, {"M\x81ller", 2}, {"Smith", 1}, {"Zed", 7}};

int Lines(const std::string& text) {
  int lines = 1;
  for (const char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  testing::MemoryFileSystem fs;
  fs.Put("/edits.txt", bytes);
  std::string text, error;
  if (!ReadEditFile(fs, "/edits.txt", text, error)) {
    fuzz::Require(!error.empty(), "a refused file of edits without a reason");
    return 0;
  }
  fuzz::Require(text == bytes, "the file of edits was not read as it is");
  const EditFile parsed = ParseEditFile(text);

  RecordArrayStore store;
  NameTable table(store);
  const auto total = static_cast<std::int32_t>(kWords.size());
  fuzz::Require(table.Create(total) > 0, "the table cannot be created");
  for (std::int32_t k = 1; k <= total; ++k) {
    NameRecord record;
    SetSpelling(record, kWords[static_cast<std::size_t>(k - 1)].first);
    record.useCount = kWords[static_cast<std::size_t>(k - 1)].second;
    record.oldNumber = k;
    table.Put(k, record);
  }
  fuzz::Require(table.SortAlphabetically() == 0, "the table cannot be sorted");
  std::vector<NameRecord> before;
  for (std::int32_t k = 0; k <= total; ++k) before.push_back(table.Get(k));

  const auto isWord = [&](std::int64_t n) { return n >= 1 && n <= total; };
  const auto sameWord = [&](std::int64_t n, const std::optional<std::string>& spelling, bool byNumber) {
    return spelling ? *spelling == ListedSpelling(table, static_cast<std::int32_t>(n)) : byNumber;
  };
  for (const bool byNumber : {false, true}) {
    EditFile checked = parsed;
    CheckEditSpellings(table, byNumber, checked);
    fuzz::Require(checked.edits.size() + checked.faults.size() == parsed.edits.size() + parsed.faults.size(),
                  "a line neither kept nor refused");
    for (const Edit& edit : checked.edits) {
      // A line naming a number that is no word is left for the plan to refuse.
      if (!isWord(edit.word) || (edit.kind == EditKind::kMerge && !isWord(edit.target))) continue;
      fuzz::Require(sameWord(edit.word, edit.wordSpelling, byNumber) &&
                        (edit.kind != EditKind::kMerge || sameWord(edit.target, edit.targetSpelling, byNumber)),
                    "a line kept that names a word it does not spell");
    }
  }
  const EditFile file = [&] {
    EditFile byNumber = parsed;
    CheckEditSpellings(table, true, byNumber);
    return byNumber;
  }();

  const EditPlan plan = PlanEdits(table, file.edits);
  const int lines = Lines(text);
  for (const auto* faults : {&file.faults, &plan.faults})
    for (const EditFault& fault : *faults)
      fuzz::Require(fault.line >= 1 && fault.line <= lines && !fault.reason.empty(),
                    "a fault on line " + std::to_string(fault.line) + " of " + std::to_string(lines));
  if (!plan.faults.empty() || !file.faults.empty()) return 0;

  std::set<std::uint16_t> replaced;
  for (const ChangeRecord& change : plan.changes) {
    fuzz::Require(change.replaced >= 1 && change.replaced <= total, "a change of no word");
    fuzz::Require(replaced.insert(change.replaced).second, "a word changed twice");
    const NameRecord& word = before[change.replaced];
    fuzz::Require(!IsRootWord(word), "the root word changed");
    // (A word nobody uses may be merged, as Edit Name merges it; a deletion of one is
    // only noted, with no change record.)
    fuzz::Require(word.useCount > 0 || change.replacement != 0, "a word nobody uses deleted with a change record");
    fuzz::Require(table.Get(change.replaced).editMark == kSlatedMark, "a changed word not slated");
    if (change.replacement == 0) continue;
    fuzz::Require(change.replacement != change.replaced, "a word merged into itself");
    const NameRecord target = table.Get(change.replacement);
    fuzz::Require(target.useCount > 0 && target.editMark != kSlatedMark,
                  "a merge into a word that does not keep its references");
  }
  fuzz::Require(plan.deletions + plan.merges == static_cast<int>(plan.changes.size()),
                "the counts do not match the change records");
  for (std::int32_t k = 1; k <= total; ++k) {
    const NameRecord now = table.Get(k);
    const bool changed = replaced.count(static_cast<std::uint16_t>(k)) > 0;
    if (!changed && now.useCount != before[static_cast<std::size_t>(k)].useCount)
      fuzz::InvariantBroken("the count of a word without a change record changed");
  }
  return 0;
}
