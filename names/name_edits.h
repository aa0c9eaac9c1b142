#pragma once
// The name list editor's rules for its two actions on a word, apart from the screen:
// what Delete Name and Edit Name come to for a word of the table, and what each does to
// the table. The screen shows the message of a verdict and records the change in the
// change list; vorkel --apply judges its edits by the same rules.
//
// A word's state lives in its use count and edit mark: slated (deleted or merged into
// another word) is a mark of -1 with the count negated; respelled is a mark of 1.

#include <cstdint>
#include <optional>
#include <string_view>

#include "names/name_record.h"
#include "names/name_table.h"

namespace vorkel {

inline constexpr std::int16_t kSlatedMark = -1;
inline constexpr std::int16_t kRespelledMark = 1;

enum class DeleteVerdict {
  kRootWord,       // NAME is never changed
  kNotUsed,        // a count of 0: the word is dropped anyway; it is marked, no change recorded
  kAlreadySlated,  // deleted or merged already
  kDelete,         // the change (p, 0) is recorded and the word slated
};

DeleteVerdict JudgeDelete(const NameRecord& word);

enum class EditVerdict {
  kRootWord,        // NAME is never changed
  kSlated,          // a slated (or noted unused) word cannot be edited
  kSameLetters,     // only the letter case changes: the word is respelled and the spelling
                    // goes to the dictionary file
  kRespell,         // no other word has the spelling: the word is respelled
  kMerge,           // the word `target` has it: the change (p, target) is recorded, the word slated
  kTargetNotLive,   // the word `target` has it, but is slated or not used: refused
};

struct EditJudgement {
  EditVerdict verdict = EditVerdict::kRootWord;
  std::int32_t target = 0;  // kMerge, kTargetNotLive
  NameRecord wanted;        // the new spelling (padded to 16 characters)
};

// Why Edit Name refuses the word before anything is typed (kRootWord, kSlated), or none.
std::optional<EditVerdict> EditRefusal(const NameRecord& word);

// Edit Name on the word at position p: first the word itself, then (when it may be
// edited) the new spelling `typed` (not empty), searched for among all the words of the
// table, letters without case.
EditJudgement JudgeEdit(NameTable& table, std::int32_t p, std::string_view typed);

// Whether the word at `target` may take the references of another: in use and not slated.
bool MayReceiveMerge(const NameRecord& target);

// The table's part of each verdict.
void MarkNotUsed(NameTable& table, std::int32_t p);                       // kNotUsed
void SlateWord(NameTable& table, std::int32_t p);                         // kDelete, kMerge
void RespellWord(NameTable& table, std::int32_t p, const EditJudgement& edit);  // kSameLetters, kRespell

}  // namespace vorkel
