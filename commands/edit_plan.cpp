#include "commands/edit_plan.h"

#include <algorithm>
#include <map>

#include "editor/name_edits.h"
#include "platform/cp437.h"

namespace vorkel {
namespace {

std::string Shown(const NameRecord& word) {
  std::string_view spelling = SpellingOf(word);
  spelling = spelling.substr(0, spelling.find_last_not_of(' ') + 1);
  std::string shown(1, '"');
  shown += Cp437ToUtf8(spelling);
  shown += '"';
  return shown;
}

std::string Word(std::int64_t n) { return "word " + std::to_string(n); }

class Planner {
 public:
  explicit Planner(NameTable& table) : table_(table) {}

  EditPlan Plan(const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) Make(edit);
    CheckMergeTargets();
    std::stable_sort(plan_.faults.begin(), plan_.faults.end(),
                     [](const EditFault& a, const EditFault& b) { return a.line < b.line; });
    return std::move(plan_);
  }

 private:
  struct Merge {
    int line;
    std::int32_t word, into;
  };

  void Fault(int line, std::string reason) { plan_.faults.push_back({line, std::move(reason)}); }
  void Fault(const Edit& edit, std::string reason) { Fault(edit.line, std::move(reason)); }

  bool Known(const Edit& edit, std::int64_t n) {
    if (n >= 1 && n <= table_.Total()) return true;
    Fault(edit, "there is no " + Word(n) + "; the list has " + std::to_string(table_.Total()) +
                    (table_.Total() == 1 ? " word" : " words"));
    return false;
  }

  // The word an edit changes may be changed by that edit only.
  bool FirstEditOf(const Edit& edit) {
    const auto [at, first] = editedBy_.emplace(edit.word, edit.line);
    if (first) return true;
    Fault(edit, Word(edit.word) + " is edited by line " + std::to_string(at->second) + " already");
    return false;
  }

  bool NotRoot(const Edit& edit, const NameRecord& word) {
    if (EditRefusal(word) != EditVerdict::kRootWord) return true;
    Fault(edit, Word(edit.word) + " is the root word " + Shown(word) + ", which the database needs as it is");
    return false;
  }

  // Why the word `target` cannot take the references of another, as the editor refuses it.
  std::string NotLiveReason(std::int32_t target) {
    const NameRecord word = table_.Get(target);
    if (const auto by = editedBy_.find(target); by != editedBy_.end() && word.editMark == kSlatedMark)
      return Word(target) + " " + Shown(word) + " is deleted or merged by line " + std::to_string(by->second);
    return Word(target) + " " + Shown(word) + " is not used, so it is dropped by the rebuild";
  }

  void RecordMerge(const Edit& edit, std::int32_t target) {
    const auto p = static_cast<std::int32_t>(edit.word);
    plan_.changes.push_back({static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(target)});
    merges_.push_back({edit.line, p, target});
    SlateWord(table_, p);
    ++plan_.merges;
  }

  void Make(const Edit& edit) {
    if (!Known(edit, edit.word)) return;
    if (edit.kind == EditKind::kMerge && !Known(edit, edit.target)) return;
    if (!FirstEditOf(edit)) return;
    const auto p = static_cast<std::int32_t>(edit.word);
    const NameRecord word = table_.Get(p);
    if (!NotRoot(edit, word)) return;

    switch (edit.kind) {
      case EditKind::kDelete:
        if (JudgeDelete(word) == DeleteVerdict::kNotUsed) {
          MarkNotUsed(table_, p);
          ++plan_.notUsed;
        } else {
          plan_.changes.push_back({static_cast<std::uint16_t>(p), 0});
          SlateWord(table_, p);
          ++plan_.deletions;
        }
        return;
      case EditKind::kMerge: {
        const auto q = static_cast<std::int32_t>(edit.target);
        if (q == p) return Fault(edit, "merges " + Word(p) + " into itself");
        if (!MayReceiveMerge(table_.Get(q)))
          return Fault(edit, "cannot merge into " + NotLiveReason(q));
        return RecordMerge(edit, q);
      }
      case EditKind::kRespell: {
        const EditJudgement judged = JudgeEdit(table_, p, edit.text);
        switch (judged.verdict) {
          case EditVerdict::kSameLetters:
            plan_.dictionaryLines.push_back(Trimmed(judged.wanted));
            [[fallthrough]];
          case EditVerdict::kRespell:
            RespellWord(table_, p, judged);
            ++plan_.respellings;
            return;
          case EditVerdict::kMerge:
            plan_.respellMerges.push_back({edit.line, p, judged.target});
            return RecordMerge(edit, judged.target);
          case EditVerdict::kTargetNotLive:
            return Fault(edit, "the spelling is that of " + NotLiveReason(judged.target) +
                                   "; the name list editor refuses to merge into it");
          case EditVerdict::kRootWord:
          case EditVerdict::kSlated:
            return;  // refused above
        }
      }
    }
  }

  // A merge takes its references to a word that keeps them: one that a later line
  // deletes or merges away would take them along (and merges that lead back to their
  // start would take them nowhere).
  void CheckMergeTargets() {
    std::map<std::int32_t, const Merge*> mergeOf;
    for (const Merge& merge : merges_) mergeOf[merge.word] = &merge;
    for (const Merge& merge : merges_) {
      const NameRecord target = table_.Get(merge.into);
      if (target.editMark != kSlatedMark) continue;
      const int by = editedBy_.at(merge.into);
      if (by < merge.line) continue;  // refused as the editor refuses it, when it was made
      std::int32_t next = merge.into;
      bool loops = false;
      for (std::size_t steps = 0; mergeOf.count(next) && steps <= merges_.size(); ++steps) {
        next = mergeOf[next]->into;
        if (next == merge.word) {
          loops = true;
          break;
        }
      }
      if (loops)
        Fault(merge.line, "the merges of line " + std::to_string(merge.line) + " and line " + std::to_string(by) +
                      " make a loop: the references would go round and reach no word");
      else
        Fault(merge.line, "merges into " + Word(merge.into) + " " + Shown(target) + ", which line " + std::to_string(by) +
                      (mergeOf.count(merge.into) ? " merges into another word" : " deletes"));
    }
  }

  static std::string Trimmed(const NameRecord& word) {
    std::string_view spelling = SpellingOf(word);
    return std::string(spelling.substr(0, spelling.find_last_not_of(' ') + 1));
  }

  NameTable& table_;
  EditPlan plan_;
  std::map<std::int64_t, int> editedBy_;  // word -> the line that edits it
  std::vector<Merge> merges_;
};

}  // namespace

EditPlan PlanEdits(NameTable& table, const std::vector<Edit>& edits) { return Planner(table).Plan(edits); }

}  // namespace vorkel
