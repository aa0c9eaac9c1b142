#include "commands/apply_command.h"

#include <new>

#include "commands/command_rebuild.h"
#include "commands/command_steps.h"
#include "commands/dry_run.h"
#include "commands/edit_file.h"
#include "commands/edit_plan.h"
#include "commands/edit_spellings.h"
#include "commands/name_loading.h"
#include "commands/progress_line.h"
#include "database/file_queries.h"
#include "names/dictionary_append.h"
#include "platform/program_exit.h"
#include "rebuild/final_message.h"

namespace vorkel {
namespace {

std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int RunApply(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  const std::string directory = DirectoryPath(request.directory);
  if (!fs.IsDirectory(directory)) return NoDirectory(streams, directory);
  if (!HoldsDatabase(fs, directory)) return RefuseUnchanged(streams, {directory + " has no file NAME2.DAT"});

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
  if (!LoadNames(fs, directory, request.rules, loaded, refusal)) return RefuseUnchanged(streams, refusal);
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

  ProgressLine progress(streams.err, streams.errIsTerminal, pendingStop);
  const RebuildResult rebuilt = RebuildDatabase(fs, directory, loaded, plan.changes, progress);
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
  bool dictionaryDone = plan.dictionaryLines.empty();
  try {
    // The spellings whose letter case alone changed, for the next runs, as the editor
    // adds them; only once the database holds them.
    int status = kExitOk;
    // All of them with one replacement of the file: a file of thousands of edits would
    // otherwise read and write the whole dictionary once for each.
    if (!AppendDictionaryLines(fs, directory, plan.dictionaryLines, error)) {
      SayError(streams, error);
      for (const std::string& spelling : plan.dictionaryLines)
        SayError(streams, "the database is rebuilt, but this spelling is not in VORKEL.DCT: " + spelling);
      status = kExitFatal;
    }
    dictionaryDone = true;
    for (const std::string& line : FinalMessageLines(directory)) streams.out << line << '\n';
    streams.out.flush();
    return status;
  } catch (const std::bad_alloc&) {
    // The dictionary is replaced whole or not at all.
    SayError(streams, std::string("out of memory after the database was rebuilt") +
                          (dictionaryDone ? "" : "; VORKEL.DCT has not taken the changes of letter case"));
    return kExitFatal;
  }
}

}  // namespace vorkel
