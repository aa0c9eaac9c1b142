#include "commands/apply_command.h"

#include <new>

#include "commands/closing_lines.h"
#include "commands/command_rebuild.h"
#include "commands/command_steps.h"
#include "commands/directory_opening.h"
#include "commands/dry_run.h"
#include "commands/edit_file.h"
#include "commands/edit_plan.h"
#include "commands/edit_spellings.h"
#include "commands/name_loading.h"
#include "commands/progress_line.h"
#include "common/text_rules.h"
#include "database/file_queries.h"
#include "names/dictionary_append.h"
#include "platform/program_exit.h"

namespace vorkel {

int RunApply(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  std::string text, error;
  if (!ReadEditFile(fs, request.editFile, text, error)) return RefuseUnchanged(streams, {error});
  EditFile file = ParseEditFile(text);

  WritingRun run;
  if (request.dryRun) {
    if (const int status = BeginDryRun(fs, directory, streams); status != 0) return status;
  } else if (const int status = BeginWritingRun(fs, directory, streams, run); status != 0) {
    return status;
  }
  const std::function<int()>& pendingStop = run.pendingStop;

  LoadedNames loaded;
  std::vector<std::string> refusal;
  // A dry run writes nothing, not even a file without a name.
  if (!LoadNames(fs, directory, request.rules, loaded, refusal, !request.dryRun))
    return RefuseUnchanged(streams, refusal);
  // A table without words cannot even be sorted back into old-number order; with no root
  // word and no room to add one, a rebuild could not end anyway.
  if (loaded.table.Total() == 0)
    return RefuseUnchanged(streams, {"NAME2.DAT holds no words, not even NAME: there is nothing to rebuild"});
  CheckEditSpellings(loaded.table, request.byNumber, file);
  EditPlan plan = PlanEdits(loaded.table, file.edits);

  std::vector<EditFault> faults = std::move(file.faults);
  faults.insert(faults.end(), plan.faults.begin(), plan.faults.end());
  std::stable_sort(faults.begin(), faults.end(),
                   [](const EditFault& a, const EditFault& b) { return a.line < b.line; });
  if (!faults.empty()) {
    for (const EditFault& fault : faults)
      SayError(streams, request.editFile + ":" + std::to_string(fault.line) + ": " + fault.reason);
    const std::string count = Counted(static_cast<int>(faults.size()), "fault", "faults");
    return RefuseUnchanged(streams, {"the file of edits is refused (" + count + ")"});
  }
  for (const EditPlan::RespellMerge& merge : plan.respellMerges)
    SayError(streams, request.editFile + ":" + std::to_string(merge.line) + ": the spelling is that of word " +
                          std::to_string(merge.into) + ", so word " + std::to_string(merge.word) +
                          " is merged into it, as the name list editor does");
  for (const EditPlan::Step& step : plan.steps)
    if (step.kind == EditPlan::Step::Kind::kUnchanged)
      SayError(streams, request.editFile + ":" + std::to_string(step.line) + ": word " + std::to_string(step.word) +
                            " has that spelling already; the line changes nothing");
  SayError(streams, Counted(plan.deletions, "deletion", "deletions") + ", " + Counted(plan.merges, "merge", "merges") +
                        ", " + Counted(plan.respellings, "respelling", "respellings") +
                        (plan.notUsed > 0 ? ", " + Counted(plan.notUsed, "word", "words") + " deleted that nobody uses"
                                          : std::string()));
  if (request.dryRun) return ReportDryRun(request.editFile, loaded, plan, streams);
  if (const int signal = pendingStop(); signal != 0) {
    SayError(streams, "interrupted (signal " + std::to_string(signal) + "); nothing has been changed");
    return 128 + signal;
  }

  // The spellings whose letter case alone changed go to VORKEL.DCT for the next runs, as
  // the editor adds them; its new content replaces it within the swap, so that it always
  // belongs to the database of its generation.
  std::optional<std::string> dictionary;
  if (!plan.dictionaryLines.empty() &&
      !DictionaryWithLines(fs, directory, plan.dictionaryLines, dictionary.emplace(), error))
    return RefuseUnchanged(streams, {error});

  const std::int64_t wordsBefore = loaded.table.Total();
  ProgressLine progress(streams.err, streams.errIsTerminal && !request.quiet, pendingStop);
  const RebuildResult rebuilt = RebuildDatabase(fs, directory, loaded, plan.changes, progress, dictionary);
  progress.Finish();
  SayErrors(streams, rebuilt.lines);
  switch (rebuilt.end) {
    case CommandRebuildEnd::kReplaced:
      break;
    case CommandRebuildEnd::kStopped:
      return 128 + rebuilt.signal;
    case CommandRebuildEnd::kUnchanged:
    case CommandRebuildEnd::kMixed:
      return kExitFatal;
  }

  // Past the swap the database is the rebuilt one, whatever fails now: a failed
  // allocation says so rather than that nothing has been changed.
  try {
    const DatabaseCounts now{rebuilt.words, loaded.files.individualsCount, loaded.files.marriagesCount};
    for (const std::string& line : ApplyClosingLines(fs, directory, wordsBefore, now, plan.dictionaryLines.size()))
      streams.out << line << '\n';
    streams.out.flush();
    return kExitOk;
  } catch (const std::bad_alloc&) {
    SayError(streams, "out of memory after the database was rebuilt");
    return kExitFatal;
  }
}

}  // namespace vorkel
