#include "driver/rebuild_phases.h"

#include "database/file_queries.h"
#include "driver/driver.h"
#include "driver/fixed_screens.h"
#include "driver/load_phases.h"
#include "driver/stop_screen.h"
#include "rebuild/change_list.h"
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

// A rebuild step failed before the swap: the database files are as they were.
[[noreturn]] void StopBeforeSwap(RunState& run, const std::string& reason) {
  StopRun(run, {reason, "", kDatabaseUnchanged});
}

std::vector<ChangeRecord> PrepareChanges(RunState& run) {
  if (run.changeCount == 0) return {};
  std::vector<ChangeRecord> prepared;
  std::string error;
  const std::string path = CompanionPath(run.fs, run.databaseDirectory, "CHANGES.LST");
  if (!PrepareChangeListFile(run.fs, path, run.table, run.changeCount, prepared, error)) StopBeforeSwap(run, error);
  return prepared;
}

// Phases 15 and 16: sort the kept words, find (or add) the root word, link the tree.
void BuildNameTree(RunState& run, std::int32_t& keptCount) {
  for (;;) {
    ShowStatus(run, "Alphabetizing the names");
    SortKeptNames(run.table, keptCount, run.ui);
    ShowStatus(run, "Developing new left and right links");
    const RootPlacement placement = PlaceRootWord(run.table, run.table.Total(), keptCount, run.ui);
    switch (placement.outcome) {
      case RootOutcome::kAddedRepeatSort: continue;
      case RootOutcome::kNoFreeElement: ExitNormally(run);
      case RootOutcome::kFound: LinkTree(run.table, placement.rootIndex, keptCount); return;
    }
  }
}

// Replaces the database by the new files; the swap reads them back and checks them
// before the first rename.
void CommitNewFiles(RunState& run) {
  const SwapResult swap = SwapDatabaseFiles(run.fs, run.databaseDirectory);
  switch (swap.outcome) {
    case SwapOutcome::kReplaced: return;
    case SwapOutcome::kReplacedWithLeftovers: ShowMessageAndWait(run, swap.lines); return;
    case SwapOutcome::kUnchanged: {
      std::vector<std::string> lines = swap.lines;
      lines.push_back("");
      lines.push_back(kDatabaseUnchanged);
      StopRun(run, lines);
    }
    case SwapOutcome::kMixed: StopRun(run, swap.lines);
  }
}

}  // namespace

void RebuildDatabase(RunState& run) {
  std::string error;
  const std::vector<ChangeRecord> changes = PrepareChanges(run);

  ShowStatus(run, "Re-ordering the names");
  if (const int code = RestoreOldOrder(run.table); code != 0) EndForSortFailure(run, code, false);

  ShowStatus(run, "Establishing the new order of names");
  const std::int32_t numbersNeeded = AssignNewNumbers(run.table, changes);
  if (!NameNumbersFit(numbersNeeded, error)) StopBeforeSwap(run, error);

  ShowStatus(run, "Establishing the new INDIV2.DAT", PhaseMeter::kFollows);
  if (!RewriteIndividuals(run.fs, run.ui, run.databaseDirectory, run.table, run.individualsCount, error))
    StopBeforeSwap(run, error);
  ShowStatus(run, "Establishing the new MARR2.DAT", PhaseMeter::kFollows);
  if (!RewriteMarriages(run.fs, run.ui, run.databaseDirectory, run.table, run.marriagesCount, error))
    StopBeforeSwap(run, error);

  ShowStatus(run, "Clearing names no longer required");
  std::int32_t keptCount = DropUnusedNames(run.table, run.table.Total());
  BuildNameTree(run, keptCount);

  ShowStatus(run, "Writing the new NAME2.DAT file", PhaseMeter::kFollows);
  if (!WriteNameFile(run.fs, run.ui, run.databaseDirectory, run.table, keptCount, error)) StopBeforeSwap(run, error);
  CommitNewFiles(run);

  ShowFinalMessage(run);
}

void RecoverDatabaseDirectory(RunState& run, const std::string& directory) {
  const RecoveryResult recovery = RecoverInterruptedSwap(run.fs, directory);
  switch (recovery.outcome) {
    case RecoveryOutcome::kNothingToDo: return;
    case RecoveryOutcome::kCompleted:
    case RecoveryOutcome::kRolledBack: ShowMessageAndWait(run, recovery.lines); return;
    case RecoveryOutcome::kFailed: StopRun(run, recovery.lines);
  }
}

}  // namespace vorkel
