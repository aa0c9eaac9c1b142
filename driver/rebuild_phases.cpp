#include "driver/rebuild_phases.h"

#include "commands/rebuild_failure_text.h"
#include "commands/swap_failure_text.h"
#include "database/change_list.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/driver.h"
#include "driver/fixed_screens.h"
#include "driver/load_phases.h"
#include "driver/loaded_files.h"
#include "driver/new_files.h"
#include "driver/screen_progress.h"
#include "driver/stop_screen.h"
#include "platform/program_exit.h"
#include "rebuild/database_rebuild.h"
#include "rebuild/renumber.h"
#include "rebuild/swap_recovery.h"

namespace vorkel {
namespace {

// The rebuild stops before the swap: the reasons, then this run's .NEW files deleted;
// the database files are as they were.
RunEnd StopBeforeSwap(RunState& run, std::vector<std::string> lines) {
  lines.push_back("");
  for (std::string& line : RemoveNewFiles(run.fs, run.database)) lines.push_back(std::move(line));
  lines.push_back(kDatabaseUnchanged);
  return RunEnd::Stop(std::move(lines));
}

// A stop asked for (Ctrl+C, SIGTERM, SIGHUP) while the rebuild runs ends it before the
// swap, as it would have ended the run at any screen before.
RunEnd StopAsAskedFor(RunState& run, int signal, const std::vector<std::string>& more = {}) {
  std::vector<std::string> lines{
      "VORKEL was interrupted (signal " + std::to_string(signal) + ") before it replaced the database files."};
  lines.insert(lines.end(), more.begin(), more.end());
  lines.push_back("");
  for (std::string& line : RemoveNewFiles(run.fs, run.database)) lines.push_back(std::move(line));
  lines.push_back(kDatabaseUnchanged);
  return RunEnd::Signal(signal, std::move(lines));
}

// The changes the editor recorded, from the change list, as old numbers.
bool ChangesFromList(RunState& run, std::vector<ChangeRecord>& prepared, std::string& error) {
  if (run.changes.count == 0) return true;
  const std::string path = CompanionPath(run.fs, run.database.directory, kChangeListFile);
  return PrepareChangeListFile(run.fs, path, run.database.table, run.changes.count, prepared, error);
}

}  // namespace

RunEnd RebuildDatabase(RunState& run) {
  ScreenProgress progress(run.ui, run.screen);
  const auto prepare = [&](std::vector<ChangeRecord>& changes, std::string& error) {
    return ChangesFromList(run, changes, error);
  };
  RebuildOutcome outcome;
  try {
    OpenDatabase& database = run.database;
    outcome = RunRebuild(run.fs, database.directory, database.table, database.loaded, database.newFiles, prepare,
                         progress);
  } catch (const ProgramExit& exit) {
    // The status window of each phase reads input (a key typed ahead is dropped), and a
    // stop that arrives just then, or a terminal that is gone, ends the run from there:
    // before the swap, which reads no input, so as any stop before it.
    if (exit.status > 128) return StopAsAskedFor(run, exit.status - 128);
    RemoveNewFiles(run.fs, run.database);
    throw;
  }
  switch (outcome.end) {
    case RebuildEnd::kReplaced:
      run.report.databaseTouched = true;
      // Leftovers of the swap, or an undo record that could not be written.
      if (const std::vector<std::string> lines = SwapLines(outcome.swap); !lines.empty())
        ShowMessageAndWait(run.ui, lines);
      return ShowFinalMessage(run.ui, run.database.directory);
    case RebuildEnd::kUnchanged: return StopBeforeSwap(run, outcome.lines);
    case RebuildEnd::kSwapRefused: return StopBeforeSwap(run, SwapLines(outcome.swap));
    case RebuildEnd::kFailed: return StopBeforeSwap(run, {RebuildFailureLine(outcome.failure)});
    case RebuildEnd::kFileChanged: return StopBeforeSwap(run, ChangedFileLines(*outcome.changedFile, outcome.change));
    case RebuildEnd::kStopped: return StopAsAskedFor(run, outcome.signal, SwapLines(outcome.swap));
    case RebuildEnd::kMixed: run.report.databaseTouched = true; return RunEnd::Stop(SwapLines(outcome.swap));
    case RebuildEnd::kNoRootWord: return RunEnd::Normal(kExitFatal);
    case RebuildEnd::kOrderLost: return EndForSortFailure(run.ui, outcome.code, false);
  }
  return RunEnd::Normal(kExitFatal);
}

PhaseEnd RecoverDatabaseDirectory(RunState& run, const std::string& directory) {
  const RecoveryResult recovery = RecoverInterruptedSwap(run.fs, directory);
  // A journal set aside renames no database file.
  const bool setAside = recovery.outcome == RecoveryOutcome::kJournalSetAside;
  if (recovery.outcome != RecoveryOutcome::kNothingToDo && !setAside) run.report.databaseTouched = true;
  switch (recovery.outcome) {
    case RecoveryOutcome::kNothingToDo: return std::nullopt;
    case RecoveryOutcome::kCompleted:
    case RecoveryOutcome::kRolledBack:
    case RecoveryOutcome::kJournalSetAside: ShowMessageAndWait(run.ui, RecoveryLines(recovery)); return std::nullopt;
    case RecoveryOutcome::kFailed: return RunEnd::Stop(RecoveryLines(recovery));
  }
  return std::nullopt;
}

}  // namespace vorkel
