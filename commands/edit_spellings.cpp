/*
 * Sorts parsed edits by comparing the spellings they give with the name table. Each edit is either
 * moved to a new list or turned into a fault on its line, and the new list then replaces the old
 * one. This has to run before PlanEdits, which changes the table that both the comparison and the
 * suggested lines read.
 */
#include "commands/edit_spellings.h"

#include <algorithm>

#include "common/text_rules.h"
#include "platform/cp437.h"

namespace vorkel {
namespace {

bool IsWord(const NameTable& table, std::int64_t n) { return n >= 1 && n <= table.Total(); }

// The line in the form that names each word by number and spelling.
std::string CheckedForm(const NameTable& table, const Edit& edit) {
  const auto named = [&](std::int64_t n) {
    return std::to_string(n) + " " + QuotedSpelling(ListedSpelling(table, static_cast<std::int32_t>(n)));
  };
  switch (edit.kind) {
    case EditKind::kDelete: return "delete " + named(edit.word);
    case EditKind::kMerge: return "merge " + named(edit.word) + " " + named(edit.target);
    // The text is held in code page 437, so it is turned back into UTF-8 before RespellText
    // decides whether it needs quotes.
    case EditKind::kRespell: return "respell " + named(edit.word) + " " + RespellText(Cp437ToUtf8(edit.text));
  }
  return {};
}

}  // namespace

std::string ListedSpelling(const NameTable& table, std::int32_t p) {
  return Cp437ToUtf8(WithoutTrailingBlanks(SpellingOf(table.Get(p))));
}

void CheckEditSpellings(const NameTable& table, bool byNumber, EditFile& file) {
  std::vector<Edit> kept;
  for (Edit& edit : file.edits) {
    const bool merge = edit.kind == EditKind::kMerge;
    // A parsed number can be as large as std::int64_t allows, so the range is tested before the
    // casts to std::int32_t below.
    if (!IsWord(table, edit.word) || (merge && !IsWord(table, edit.target))) {
      kept.push_back(std::move(edit));
      continue;
    }
    std::string mismatch;
    const auto check = [&](std::int64_t n, const std::optional<std::string>& expected) {
      // The first mismatch wins: a merge wrong about both words gets one fault, naming N.
      if (!expected || !mismatch.empty()) return;
      const std::string actual = ListedSpelling(table, static_cast<std::int32_t>(n));
      if (actual != *expected)
        mismatch = "word " + std::to_string(n) + " is " + QuotedSpelling(actual) + " in the list, not " +
                   QuotedSpelling(*expected) + " as the line expects";
    };
    check(edit.word, edit.wordSpelling);
    if (merge) check(edit.target, edit.targetSpelling);
    if (!mismatch.empty()) {
      file.faults.push_back({edit.line, mismatch});
      continue;
    }
    if (!byNumber && (!edit.wordSpelling || (merge && !edit.targetSpelling))) {
      file.faults.push_back({edit.line, "a number alone does not say which word is meant; with the list's "
                                        "spellings the line reads: " + CheckedForm(table, edit) +
                                        " (or give --by-number)"});
      continue;
    }
    kept.push_back(std::move(edit));
  }
  file.edits = std::move(kept);
  // Faults from parsing come first in the vector: 2 and 9, then 5 added here, become 2, 5, 9.
  std::stable_sort(file.faults.begin(), file.faults.end(),
                   [](const EditFault& a, const EditFault& b) { return a.line < b.line; });
}

}  // namespace vorkel
