#include "driver/rebuild_phases.h"

#include "database/change_list.h"
#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/driver.h"
#include "driver/fixed_screens.h"
#include "driver/load_phases.h"
#include "driver/loaded_files.h"
#include "driver/new_files.h"
#include "driver/screen_progress.h"
#include "driver/stop_screen.h"
#include "rebuild/drop_unused.h"
#include "rebuild/kept_sort.h"
#include "rebuild/name_file.h"
#include "rebuild/renumber.h"
#include "rebuild/rewrite_references.h"
#include "rebuild/root_word.h"
#include "rebuild/swap.h"
#include "rebuild/swap_recovery.h"
#include "rebuild/tree_links.h"
#include "ui/input.h"

namespace vorkel {
namespace {

// The rebuild stops before the swap: the reasons, then this run's .NEW files deleted;
// the database files are as they were.
[[noreturn]] void StopBeforeSwap(RunState& run, std::vector<std::string> lines) {
  lines.push_back("");
  for (std::string& line : RemoveNewFiles(run)) lines.push_back(std::move(line));
  lines.push_back(kDatabaseUnchanged);
  StopRun(run, lines);
}

[[noreturn]] void StopBeforeSwap(RunState& run, const std::string& reason) {
  StopBeforeSwap(run, std::vector<std::string>{reason});
}

// A stop asked for (Ctrl+C, SIGTERM, SIGHUP) while the rebuild runs ends it before the
// swap, as it would have ended the run at any screen before.
[[noreturn]] void StopAsAskedFor(RunState& run, int signal, const std::vector<std::string>& more = {}) {
  std::vector<std::string> lines{
      "VORKEL was interrupted (signal " + std::to_string(signal) + ") before it replaced the database files."};
  lines.insert(lines.end(), more.begin(), more.end());
  lines.push_back("");
  for (std::string& line : RemoveNewFiles(run)) lines.push_back(std::move(line));
  lines.push_back(kDatabaseUnchanged);
  StopForSignal(run, signal, lines);
}

void StopIfAskedFor(RunState& run) {
  if (const int signal = run.ui.console.PendingStop(); signal != 0) StopAsAskedFor(run, signal);
}

void StopIfChanged(RunState& run, std::vector<std::string> lines) {
  if (!lines.empty()) StopBeforeSwap(run, std::move(lines));
}

// Writes INDIV2.NEW or MARR2.NEW, then checks that the rewrite read the bytes loaded.
template <typename Rewrite>
void RewriteReferences(RunState& run, const char* newName, const LoadedFile& loaded, Rewrite rewrite) {
  std::string error;
  ContentChecksum read;
  if (!WriteNewFile(run, newName, [&] { return rewrite(error, read); })) StopBeforeSwap(run, error);
  StopIfChanged(run, ChangedFileLines(loaded, ChecksumChange(loaded, read.Value())));
  StopIfAskedFor(run);
}

std::vector<ChangeRecord> PrepareChanges(RunState& run) {
  if (run.changeCount == 0) return {};
  std::vector<ChangeRecord> prepared;
  std::string error;
  const std::string path = CompanionPath(run.fs, run.databaseDirectory, kChangeListFile);
  if (!PrepareChangeListFile(run.fs, path, run.table, run.changeCount, prepared, error)) StopBeforeSwap(run, error);
  return prepared;
}

// Phases 15 and 16: sort the kept words, find (or add) the root word, link the tree.
void BuildNameTree(RunState& run, std::int32_t& keptCount) {
  for (;;) {
    ShowStatus(run, "Alphabetizing the names");
    ScreenProgress progress(run.ui);
    SortKeptNames(run.table, keptCount, progress);
    ShowStatus(run, "Developing new left and right links");
    const RootPlacement placement = PlaceRootWord(run.table, run.table.Total(), keptCount);
    ShowRootSearch(run.ui, placement);
    switch (placement.outcome) {
      case RootOutcome::kAddedRepeatSort: continue;
      case RootOutcome::kNoFreeElement: ExitNormally(run, kExitFatal);
      case RootOutcome::kFound: LinkTree(run.table, placement.rootIndex, keptCount); return;
    }
  }
}

// Replaces the database by the new files. The swap reads them back and checks them,
// then, before its first rename, the database files are checked to be the very files
// loaded (the stamps of all three, and the bytes of NAME2.DAT, which only the load
// read), and a stop asked for meanwhile still stops the run.
void CommitNewFiles(RunState& run) {
  SwapGate gate;
  gate.refusal = [&] { return ChangedSinceLoaded(run, true); };
  gate.pendingStop = [&] { return run.ui.console.PendingStop(); };
  const SwapResult swap = SwapDatabaseFiles(run.fs, run.databaseDirectory, gate);
  switch (swap.outcome) {
    case SwapOutcome::kReplaced: run.report.databaseTouched = true; return;
    case SwapOutcome::kReplacedWithLeftovers:
      run.report.databaseTouched = true;
      ShowMessageAndWait(run, swap.lines);
      return;
    case SwapOutcome::kUnchanged: StopBeforeSwap(run, swap.lines);
    case SwapOutcome::kStopped: StopAsAskedFor(run, swap.signal, swap.lines);
    case SwapOutcome::kMixed: break;
  }
  run.report.databaseTouched = true;
  StopRun(run, swap.lines);
}

}  // namespace

void RebuildDatabase(RunState& run) {
  std::string error;
  // Nothing is written over a database another program changed while the names were
  // edited: the files are checked before anything is written, and again as they are
  // read and just before the swap.
  StopIfChanged(run, ChangedSinceLoaded(run, false));
  const std::vector<ChangeRecord> changes = PrepareChanges(run);

  ShowStatus(run, "Re-ordering the names");
  if (const int code = RestoreOldOrder(run.table); code != 0) EndForSortFailure(run, code, false);

  ShowStatus(run, "Establishing the new order of names");
  const std::int32_t numbersNeeded = AssignNewNumbers(run.table, changes);
  if (!NameNumbersFit(numbersNeeded, error)) StopBeforeSwap(run, error);

  ShowStatus(run, "Establishing the new INDIV2.DAT", PhaseMeter::kFollows);
  RewriteReferences(run, kIndividualNewFile, run.loaded.individuals, [&](std::string& failure, ContentChecksum& read) {
    ScreenProgress progress(run.ui);
    return RewriteIndividuals(run.fs, progress, run.databaseDirectory, run.table, run.loaded.individualsCount, failure, &read);
  });
  ShowStatus(run, "Establishing the new MARR2.DAT", PhaseMeter::kFollows);
  RewriteReferences(run, kMarriageNewFile, run.loaded.marriages, [&](std::string& failure, ContentChecksum& read) {
    ScreenProgress progress(run.ui);
    return RewriteMarriages(run.fs, progress, run.databaseDirectory, run.table, run.loaded.marriagesCount, failure, &read);
  });

  ShowStatus(run, "Clearing names no longer required");
  std::int32_t keptCount = DropUnusedNames(run.table, run.table.Total());
  BuildNameTree(run, keptCount);

  ShowStatus(run, "Writing the new NAME2.DAT file", PhaseMeter::kFollows);
  ScreenProgress progress(run.ui);
  const auto write = [&] { return WriteNameFile(run.fs, progress, run.databaseDirectory, run.table, keptCount, error); };
  if (!WriteNewFile(run, kNameNewFile, write)) StopBeforeSwap(run, error);
  CommitNewFiles(run);

  ShowFinalMessage(run);
}

void RecoverDatabaseDirectory(RunState& run, const std::string& directory) {
  const RecoveryResult recovery = RecoverInterruptedSwap(run.fs, directory);
  if (recovery.outcome != RecoveryOutcome::kNothingToDo) run.report.databaseTouched = true;
  switch (recovery.outcome) {
    case RecoveryOutcome::kNothingToDo: return;
    case RecoveryOutcome::kCompleted:
    case RecoveryOutcome::kRolledBack: ShowMessageAndWait(run, recovery.lines); return;
    case RecoveryOutcome::kFailed: StopRun(run, recovery.lines);
  }
}

}  // namespace vorkel
