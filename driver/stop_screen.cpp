#include "driver/stop_screen.h"

#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/new_files.h"
#include "platform/program_exit.h"
#include "ui/input.h"

namespace vorkel {
namespace {

void ShowLines(Ui& ui, const std::vector<std::string>& lines) {
  ui.text.SetColours(7, 0);
  ui.text.Clear();
  for (const std::string& line : lines) ui.text.PrintLine(line);
}

// Only a change list this run created goes; one left by an earlier run stays, even
// when the editor had opened it.
void RemoveOwnChangeList(RunState& run) {
  if (!run.changes.created) return;
  const std::string changes = CompanionPath(run.fs, run.database.directory, kChangeListFile);
  std::string ignored;
  if (FileExists(run.fs, changes)) run.fs.RemoveFile(changes, ignored);
}

}  // namespace

void ShowMessageAndWait(Ui& ui, const std::vector<std::string>& lines) {
  ShowLines(ui, lines);
  ui.text.PrintLine();
  ui.text.Print("Hit any key to continue.");
  WaitKeyCode(ui);
}

int FinishRun(RunState& run, const RunEnd& end) {
  switch (end.kind) {
    case RunEnd::Kind::kNormal:
      // Only the change list the editor opened in the chosen database directory is the
      // program's own; before that there is nothing of ours to delete.
      if (run.changes.inUse) {
        const std::string changes = CompanionPath(run.fs, run.database.directory, kChangeListFile);
        std::string error;
        if (FileExists(run.fs, changes)) run.fs.RemoveFile(changes, error);
      }
      run.ui.text.SetColours(7, 0);
      break;
    case RunEnd::Kind::kStop:
      RemoveOwnChangeList(run);
      ShowMessageAndWait(run.ui, end.lines);
      break;
    case RunEnd::Kind::kSignal:
      RemoveOwnChangeList(run);
      ShowLines(run.ui, end.lines);
      break;
    case RunEnd::Kind::kAtOnce: break;
  }
  return end.status;
}

std::string EndForLackOfMemory(RunState& run) {
  RemoveOwnChangeList(run);
  if (run.database.directory.empty()) return "out of memory; no database file was changed.";
  RemoveNewFiles(run.fs, run.database);
  if (!FindFileIgnoringCase(run.fs, run.database.directory, kSwapJournalFile).empty())
    return "out of memory while the database files were being replaced; the next start of VORKEL on " +
           run.database.directory + " finishes or undoes that.";
  // Renamed files (a swap done, or one of an earlier run finished or undone) leave
  // nothing to claim.
  if (run.report.databaseTouched) return "out of memory.";
  return "out of memory; no database file was changed.";
}

}  // namespace vorkel
