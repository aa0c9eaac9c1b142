#include "driver/driver.h"

#include <new>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/fixed_screens.h"
#include "driver/load_phases.h"
#include "driver/locate_database.h"
#include "driver/rebuild_phases.h"
#include "driver/stop_screen.h"
#include "editor/editing_screens.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

void PrepareWindows(RunState& run) {
  // The one-line status window on rows 21 to 23 and the menu window from row 8.
  run.statusWindow = WindowDescriptor{.kind = WindowKind::Display, .frameStyle = 1, .top = 21, .left = 1,
                                      .frameFg = 14, .frameBg = 1, .textFg = 15, .textBg = 1,
                                      .highlightFg = 0, .highlightBg = 0, .titleFg = 14, .titleBg = 1,
                                      .footerFg = 14, .footerBg = 1, .choice = 0};
  run.menuWindow = WindowDescriptor{.kind = WindowKind::Menu, .frameStyle = 2, .top = 8, .left = 20,
                                    .frameFg = 14, .frameBg = 7, .textFg = 0, .textBg = 7,
                                    .highlightFg = 15, .highlightBg = 0, .titleFg = 14, .titleBg = 7,
                                    .footerFg = 14, .footerBg = 7, .choice = 1};

  run.menuFooter = std::string(" <Character> ") + '\x18' + ' ' + '\x19' + ' ' + '\x11' + '\xC4' + '\xD9' +
                   " or use mouse ";
  run.statusText = "Gathering information";
  run.statusWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(run.statusText.size()) / 2);
}

// Start-up to the end of the rules menu: title screen, then the directory choice and the
// rules until the user proceeds with a valid directory.
void ChooseDatabaseAndRules(RunState& run) {
  if (ShowTitleScreen(run.ui) == TitleChoice::Quit) {
    run.ui.text.Clear();
    ExitNormally(run);
  }
  for (;;) {
    DrawBackground(run.ui);
    run.menuWindow.left = 20;
    run.menuWindow.choice = 1;
    const std::string directory = LocateDatabase(run);
    if (directory.empty()) ExitNormally(run);
    run.databaseDirectory = directory;
    if (RunRulesMenu(run) == RulesResult::Proceed) return;
  }
}

// The list rectangle and settings both editing screens start from.
void PrepareListContext(RunState& run) {
  run.ctx.topRow = 1;
  run.ctx.leftColumn = 1;
  run.ctx.bottomRow = 20;
  run.ctx.rightColumn = 80;
  run.ctx.currentItem = 1;
  run.ctx.quiet = 0;
}

// Phases 6 to 9: the name list editor, then, when it recorded changes, their review.
// Quit in either ends the run with the database untouched.
void RunEditingScreens(RunState& run) {
  std::string error;
  EditingResult result = EditingResult::None;
  DrawBackground(run.ui);
  PrepareListContext(run);
  // A list left by an earlier run that the editor fails to open stays where it is.
  run.changeListCreated = !FileExists(run.fs, CompanionPath(run.fs, run.databaseDirectory, kChangeListFile));
  if (!EditNameList(run.ui, run.ctx, run.table, run.fs, run.databaseDirectory, run.changeCount, result, error))
    StopRun(run, {error, "", kDatabaseUnchanged});
  run.changeListInUse = true;
  if (result == EditingResult::Quit) ExitAbandoned(run);
  if (run.changeCount == 0) return;
  run.ui.text.SetColours(7, 1);
  run.ui.text.Clear();
  PrepareListContext(run);
  if (!ReviewChanges(run.ui, run.ctx, run.table, run.fs, run.databaseDirectory, run.changeCount, result, error))
    StopRun(run, {error, "", kDatabaseUnchanged});
  if (result == EditingResult::Quit) ExitAbandoned(run);
}

void RunPhases(RunState& run) {
  LoadDatabasePhases(run);
  if (run.options.onNamesReady)
    run.options.onNamesReady(run);
  else
    RunEditingScreens(run);
  RebuildDatabase(run);
}

}  // namespace

std::string DisplayPath(const std::string& path) { return Utf8ToCp437(path); }

void ShowStatus(RunState& run, const std::string& text, PhaseMeter meter) {
  run.statusText = text;
  run.statusWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(text.size()) / 2);
  DrawBackground(run.ui);
  ShowWindow(run.ui, run.statusWindow, std::vector<std::string>{text}, "", "");
  // A phase without a meter may be over before the terminal's next frame would come.
  if (meter == PhaseMeter::kNone) run.ui.console.PresentNow();
}

void ExitNormally(RunState& run, int status) {
  // Only the change list the editor opened in the chosen database directory is the
  // program's own; before that there is nothing of ours to delete.
  if (run.changeListInUse) {
    const std::string changes = CompanionPath(run.fs, run.databaseDirectory, kChangeListFile);
    std::string error;
    if (FileExists(run.fs, changes)) run.fs.RemoveFile(changes, error);
  }
  run.ui.text.SetColours(7, 0);
  EndProgram(status);
}

void ExitAbandoned(RunState& run) {
  DrawBanner(run.ui);
  run.ui.text.Locate(7, 1);
  run.ui.text.PrintLine("VORKEL has stopped processing at your direction.  You will need to");
  run.ui.text.PrintLine("re-start VORKEL to edit any names in the NAME2.DAT file.  There have");
  run.ui.text.PrintLine("been no changes made to any of your PAF files.");
  ExitNormally(run);
}

int RunVorkel(Console& console, FileSystem& fs, const RunOptions& options, RunReport* report) {
  Ui ui(console);
  // The run state, and with it the lock on the database directory, lives until the run
  // has ended, however it ends.
  RunState run(ui, fs, options);
  int status = kExitOk;
  try {
    InitScreenContext(ui, run.ctx);
    PrepareWindows(run);
    ChooseDatabaseAndRules(run);
    RunPhases(run);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const std::bad_alloc&) {
    // A failed allocation anywhere in the run ends it as a stop would, with one line
    // for the program entry to print once the terminal is back.
    status = kExitFatal;
    try {
      run.report.closingLine = EndForLackOfMemory(run);
    } catch (const std::bad_alloc&) {
      run.report.closingLine = "out of memory";
    }
  }
  if (report) *report = run.report;
  return status;
}

}  // namespace vorkel
