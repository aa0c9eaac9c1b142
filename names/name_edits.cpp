/*
 * Splits a change to a word into a judgement and an action. The judging functions only read the
 * table and answer a verdict. The caller then picks MarkNotUsed, SlateWord or RespellWord by that
 * verdict, and these fetch the record, alter it and put it back whole. They check nothing
 * themselves, so they depend on the judgement made before.
 */
#include "names/name_edits.h"

#include "common/text_rules.h"
#include "names/root_word.h"

namespace vorkel {

DeleteVerdict JudgeDelete(const NameRecord& word) {
  if (IsRootWord(word)) return DeleteVerdict::kRootWord;
  // The count is tested before the mark, so a word that MarkNotUsed has marked still answers
  // kNotUsed when judged again.
  if (word.useCount == 0) return DeleteVerdict::kNotUsed;
  if (word.useCount < 0 || word.editMark == kSlatedMark) return DeleteVerdict::kAlreadySlated;
  return DeleteVerdict::kDelete;
}

bool MayReceiveMerge(const NameRecord& target) { return target.useCount > 0 && target.editMark != kSlatedMark; }

std::optional<EditVerdict> EditRefusal(const NameRecord& word) {
  if (IsRootWord(word)) return EditVerdict::kRootWord;
  if (word.editMark == kSlatedMark) return EditVerdict::kSlated;
  return std::nullopt;
}

EditJudgement JudgeEdit(NameTable& table, std::int32_t p, std::string_view typed) {
  EditJudgement edit;
  const NameRecord word = table.Get(p);
  if (const std::optional<EditVerdict> refusal = EditRefusal(word)) {
    edit.verdict = *refusal;
    return edit;
  }
  SetSpelling(edit.wanted, typed);
  // Must come before the search, which could otherwise answer p itself and merge the word into
  // itself.
  if (SameLetters(SpellingOf(edit.wanted), SpellingOf(word))) {
    edit.verdict = EditVerdict::kSameLetters;
    return edit;
  }
  // The table keeps its order while the user edits, but a respelled word stands where
  // its old spelling stood, so the search looks at every element. Element 0, the
  // all-zero record, never matches a typed spelling.
  const PackedNameRecord key = Pack(edit.wanted);
  const std::int32_t q = table.Store().FindElement(table.Handle(), 0, table.Total(), kSpellingKey, key);
  if (q < 1) {
    edit.verdict = EditVerdict::kRespell;
    return edit;
  }
  edit.target = q;
  edit.verdict = MayReceiveMerge(table.Get(q)) ? EditVerdict::kMerge : EditVerdict::kTargetNotLive;
  return edit;
}

void MarkNotUsed(NameTable& table, std::int32_t p) {
  NameRecord word = table.Get(p);
  word.editMark = kSlatedMark;
  table.Put(p, word);
}

void SlateWord(NameTable& table, std::int32_t p) {
  NameRecord word = table.Get(p);
  // A count of 12 becomes -12; slating the word twice would turn it back to 12.
  word.useCount = -word.useCount;
  word.editMark = kSlatedMark;
  table.Put(p, word);
}

void RespellWord(NameTable& table, std::int32_t p, const EditJudgement& edit) {
  NameRecord word = table.Get(p);
  word.spelling = edit.wanted.spelling;
  // A change of case alone leaves the mark as it was, so a word respelled earlier stays marked.
  if (edit.verdict == EditVerdict::kRespell) word.editMark = kRespelledMark;
  table.Put(p, word);
}

}  // namespace vorkel
