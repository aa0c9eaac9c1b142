#include "driver/stop_screen.h"

#include "database/file_queries.h"
#include "platform/program_exit.h"
#include "ui/input.h"

namespace vorkel {

void ShowMessageAndWait(RunState& run, const std::vector<std::string>& lines) {
  Ui& ui = run.ui;
  ui.text.SetColours(7, 0);
  ui.text.Clear();
  for (const std::string& line : lines) ui.text.PrintLine(line);
  ui.text.PrintLine();
  ui.text.Print("Hit any key to continue.");
  WaitKeyCode(ui);
}

void StopRun(RunState& run, const std::vector<std::string>& lines) {
  ShowMessageAndWait(run, lines);
  // The change list of this run is the program's own file; a list left by an earlier
  // run is not touched here.
  if (run.changeListInUse) {
    const std::string changes = CompanionPath(run.fs, run.databaseDirectory, "CHANGES.LST");
    std::string ignored;
    if (FileExists(run.fs, changes)) run.fs.RemoveFile(changes, ignored);
  }
  EndProgram(kExitFatal);
}

}  // namespace vorkel
