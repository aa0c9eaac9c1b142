#include "commands/edit_plan.h"

#include <algorithm>
#include <map>

#include "common/text_rules.h"
#include "names/name_edits.h"
#include "names/root_word.h"
#include "platform/cp437.h"

namespace vorkel {
namespace {

std::string Shown(const NameRecord& word) {
  std::string shown(1, '"');
  shown += Cp437ToUtf8(WithoutTrailingBlanks(SpellingOf(word)));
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
    // CheckMergeTargets adds its faults after all of Make's, though they may belong to earlier
    // lines.
    std::stable_sort(plan_.faults.begin(), plan_.faults.end(),
                     [](const EditFault& a, const EditFault& b) { return a.line < b.line; });
    return std::move(plan_);
  }

 private:
  // What a line did to its word.
  struct Made {
    int line = 0;
    std::int32_t into = -1;  // a merge: the word its references go to; 0 a deletion; -1 neither
  };

  void Fault(int line, std::string reason) { plan_.faults.push_back({line, std::move(reason)}); }

  // `digits` is the number as written, which names it whatever its size.
  bool Known(const Edit& edit, std::int64_t n, const std::string& digits) {
    if (n >= 1 && n <= table_.Total()) return true;
    Fault(edit.line, "there is no word " + (digits.empty() ? std::to_string(n) : digits) + "; the list has " +
                         std::to_string(table_.Total()) + (table_.Total() == 1 ? " word" : " words"));
    return false;
  }

  // What became of the word `target` that a merge would send references to, when it
  // cannot take them: deleted or merged away by a line (a merge that would lead back to
  // `from` makes a loop), or not used at all.
  std::string WhyNotInto(std::int32_t target, std::int32_t from) {
    const NameRecord word = table_.Get(target);
    const std::string shown = Word(target) + " " + Shown(word);
    const auto made = made_.find(target);
    // The root word is never dropped, but the editor merges only into a word in use.
    if (IsRootWord(word)) return shown + ", the root word: nobody uses it, and a merge goes only to a word in use";
    if (made == made_.end() || made->second.into < 0) return shown + ": nobody uses it, so the rebuild drops it";
    const std::string by = "line " + std::to_string(made->second.line);
    if (made->second.into == 0) return shown + ": " + by + " deletes it";
    std::int32_t next = made->second.into;
    for (std::size_t steps = 0; steps <= made_.size() && next != from; ++steps) {
      const auto onward = made_.find(next);
      if (onward == made_.end() || onward->second.into <= 0) break;
      next = onward->second.into;
    }
    return shown + ": " + by + " merges it into " + Word(made->second.into) +
           (next == from ? ", so the merges would go round in a loop" : "");
  }

  void Step(const Edit& edit, EditPlan::Step::Kind kind, std::int32_t into = 0, std::string spelling = {}) {
    const auto p = static_cast<std::int32_t>(edit.word);
    plan_.steps.push_back({edit.line, kind, p, into, table_.Get(p), into > 0 ? table_.Get(into) : NameRecord{},
                           std::move(spelling)});
  }

  void Merge(const Edit& edit, std::int32_t target) {
    const auto p = static_cast<std::int32_t>(edit.word);
    Step(edit, EditPlan::Step::Kind::kMerge, target);
    plan_.changes.push_back({static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(target)});
    merges_.push_back({edit.line, target});
    made_[p] = {edit.line, target};
    SlateWord(table_, p);
    ++plan_.merges;
  }

  void Make(const Edit& edit) {
    if (!Known(edit, edit.word, edit.wordDigits)) return;
    if (edit.kind == EditKind::kMerge && !Known(edit, edit.target, edit.targetDigits)) return;
    const auto p = static_cast<std::int32_t>(edit.word);
    if (const auto earlier = made_.find(p); earlier != made_.end())
      return Fault(edit.line, Word(p) + " is edited by line " + std::to_string(earlier->second.line) + " already");
    const NameRecord word = table_.Get(p);
    if (EditRefusal(word) == EditVerdict::kRootWord)
      return Fault(edit.line, Word(p) + " is the root word " + Shown(word) + ", which the database needs as it is");

    switch (edit.kind) {
      case EditKind::kDelete:
        if (JudgeDelete(word) == DeleteVerdict::kNotUsed) {
          Step(edit, EditPlan::Step::Kind::kNotUsed);
          MarkNotUsed(table_, p);
          made_[p] = {edit.line, -1};
          ++plan_.notUsed;
        } else {
          Step(edit, EditPlan::Step::Kind::kDelete);
          plan_.changes.push_back({static_cast<std::uint16_t>(p), 0});
          made_[p] = {edit.line, 0};
          SlateWord(table_, p);
          ++plan_.deletions;
        }
        return;
      case EditKind::kMerge: {
        const auto q = static_cast<std::int32_t>(edit.target);
        if (q == p) return Fault(edit.line, "merges " + Word(p) + " into itself");
        if (!MayReceiveMerge(table_.Get(q))) return Fault(edit.line, "cannot merge into " + WhyNotInto(q, p));
        return Merge(edit, q);
      }
      case EditKind::kRespell: {
        const EditJudgement judged = JudgeEdit(table_, p, edit.text);
        switch (judged.verdict) {
          case EditVerdict::kSameLetters:
            // The very spelling the word has: no respelling, nothing for VORKEL.DCT.
            if (judged.wanted.spelling == word.spelling) return Step(edit, EditPlan::Step::Kind::kUnchanged);
            Step(edit, EditPlan::Step::Kind::kCaseChange, 0, TrimmedSpelling(judged.wanted));
            plan_.dictionaryLines.push_back(TrimmedSpelling(judged.wanted));
            RespellWord(table_, p, judged);
            made_[p] = {edit.line, -1};
            ++plan_.respellings;
            return;
          case EditVerdict::kRespell:
            Step(edit, EditPlan::Step::Kind::kRespell, 0, TrimmedSpelling(judged.wanted));
            RespellWord(table_, p, judged);
            made_[p] = {edit.line, -1};
            ++plan_.respellings;
            return;
          case EditVerdict::kMerge:
            plan_.respellMerges.push_back({edit.line, p, judged.target});
            return Merge(edit, judged.target);
          case EditVerdict::kTargetNotLive:
            return Fault(edit.line, "the spelling is that of " + WhyNotInto(judged.target, p) +
                                        "; the name list editor refuses to merge into it");
          case EditVerdict::kRootWord:
          case EditVerdict::kSlated:
            return;  // refused above
        }
      }
    }
  }

  // A merge takes its references to a word that keeps them: one that a later line
  // deletes or merges away would take them along.
  void CheckMergeTargets() {
    for (const auto& [line, into] : merges_) {
      const auto made = made_.find(into);
      if (made == made_.end() || made->second.into < 0 || made->second.line < line) continue;
      const std::string what =
          made->second.into == 0 ? "deletes" : "merges into " + Word(made->second.into);
      Fault(line, "merges into " + Word(into) + " " + Shown(table_.Get(into)) + ", which line " +
                      std::to_string(made->second.line) + " " + what);
    }
  }

  NameTable& table_;
  EditPlan plan_;
  std::map<std::int32_t, Made> made_;                  // word -> what the line that edits it did
  std::vector<std::pair<int, std::int32_t>> merges_;  // (line, word merged into), in line order
};

}  // namespace

EditPlan PlanEdits(NameTable& table, const std::vector<Edit>& edits) { return Planner(table).Plan(edits); }

}  // namespace vorkel
