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
  // Only a change list this run created goes; one left by an earlier run stays, even
  // when the editor had opened it.
  if (run.changeListCreated) {
    const std::string changes = CompanionPath(run.fs, run.databaseDirectory, "CHANGES.LST");
    std::string ignored;
    if (FileExists(run.fs, changes)) run.fs.RemoveFile(changes, ignored);
  }
  EndProgram(kExitFatal);
}

}  // namespace vorkel
