#include "driver/stop_screen.h"

#include "database/file_queries.h"
#include "platform/program_exit.h"
#include "ui/input.h"

namespace vorkel {
namespace {

void ShowLines(RunState& run, const std::vector<std::string>& lines) {
  Ui& ui = run.ui;
  ui.text.SetColours(7, 0);
  ui.text.Clear();
  for (const std::string& line : lines) ui.text.PrintLine(line);
}

// The change list of this run is the program's own file; a list left by an earlier run
// is not touched here.
void RemoveOwnChangeList(RunState& run) {
  if (!run.changeListInUse) return;
  const std::string changes = CompanionPath(run.fs, run.databaseDirectory, "CHANGES.LST");
  std::string ignored;
  if (FileExists(run.fs, changes)) run.fs.RemoveFile(changes, ignored);
}

}  // namespace

void ShowMessageAndWait(RunState& run, const std::vector<std::string>& lines) {
  ShowLines(run, lines);
  run.ui.text.PrintLine();
  run.ui.text.Print("Hit any key to continue.");
  WaitKeyCode(run.ui);
}

void StopRun(RunState& run, const std::vector<std::string>& lines) {
  RemoveOwnChangeList(run);
  ShowMessageAndWait(run, lines);
  EndProgram(kExitFatal);
}

void StopForSignal(RunState& run, int signal, const std::vector<std::string>& lines) {
  RemoveOwnChangeList(run);
  ShowLines(run, lines);
  EndProgram(128 + signal);
}

}  // namespace vorkel
