#include "commands/dry_run.h"

#include <cstdlib>

#include "commands/command_steps.h"
#include "commands/edit_file.h"
#include "commands/rebuild_failure_text.h"
#include "common/text_rules.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "rebuild/renumber.h"

namespace vorkel {
namespace {

// A word as the plan names it: number, spelling and use count, as the list showed them.
std::string Named(std::int32_t p, const NameRecord& word) {
  return "word " + std::to_string(p) + " " + QuotedSpelling(Cp437ToUtf8(WithoutTrailingBlanks(SpellingOf(word)))) +
         " (" + Counted(std::abs(word.useCount), "use", "uses") + ")";
}

// One line of the plan: what the line of the file comes to, in the words of the change
// review for deletions and merges.
std::string StepLine(const EditPlan::Step& step) {
  using Kind = EditPlan::Step::Kind;
  const std::string word = Named(step.word, step.before);
  switch (step.kind) {
    case Kind::kDelete: return word + " to be deleted";
    case Kind::kNotUsed: return word + " to be deleted: nobody uses it, so the rebuild drops it anyway";
    case Kind::kMerge: return word + " replaced by " + Named(step.into, step.intoBefore);
    case Kind::kRespell: return word + " respelled " + QuotedSpelling(Cp437ToUtf8(step.spelling));
    case Kind::kCaseChange:
      return word + " respelled " + QuotedSpelling(Cp437ToUtf8(step.spelling)) +
             " (letter case alone: added to VORKEL.DCT)";
    case Kind::kUnchanged: return word + " has that spelling already: nothing to do";
  }
  return word;
}

}  // namespace

int ReportDryRun(const std::string& editFile, LoadedNames& loaded, const EditPlan& plan, CommandStreams& streams) {
  NameTable& table = loaded.table;
  std::string text;
  for (const EditPlan::Step& step : plan.steps)
    text += editFile + ":" + std::to_string(step.line) + ": " + StepLine(step) + '\n';

  // The renumbering of the rebuild, which decides what is kept: the change records
  // turned into old numbers, the table back in old-number order, the new numbers.
  std::string content;
  for (std::size_t r = 0; r < plan.changes.size(); ++r)
    WriteChangeRecord(content, static_cast<std::int32_t>(r) + 1, plan.changes[r]);
  const auto count = static_cast<std::int32_t>(plan.changes.size());
  PrepareChangeList(table, content, count);
  const std::vector<ChangeRecord> changes = ReadChangeRecords(content, count);
  if (const std::int16_t code = RestoreOldOrder(table); code != 0)
    return RefuseUnchanged(streams, {"The names could not be put back in their old order (code " +
                                     std::to_string(code) + ")."});
  std::vector<std::int64_t> uses(static_cast<std::size_t>(table.Total()) + 1);
  for (std::int32_t k = 1; k <= table.Total(); ++k)
    uses[static_cast<std::size_t>(k)] = std::abs(table.GetNumber(k, kNameUseCountOffset));
  RebuildFailure failure;
  if (!NameNumbersFit(AssignNewNumbers(table, changes), failure))
    return RefuseUnchanged(streams, {RebuildFailureLine(failure)});

  // Dropped are the words no reference names any more; the references of those that
  // had some go to another word or to no name.
  std::int64_t dropped = 0, references = 0;
  for (std::int32_t k = 1; k <= table.Total(); ++k) {
    if (table.GetNumber(k, kNameUseCountOffset) >= 1) continue;
    ++dropped;
    references += uses[static_cast<std::size_t>(k)];
  }
  // The words of the lines above are dropped too: the others are said apart.
  const std::int64_t edited = static_cast<std::int64_t>(plan.changes.size()) + plan.notUsed;
  text += std::string("The rebuild would ") + (edited > 0 ? "also " : "") + "drop " +
          Counted(dropped - edited, "word", "words") + " that nobody uses.\n";
  text += Counted(references, "reference", "references") + " would name another word or no name.\n";
  text += "Nothing has been changed (a dry run).\n";
  streams.out << text;
  streams.out.flush();
  return kExitOk;
}

}  // namespace vorkel
