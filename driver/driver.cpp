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
  run.screen.statusWindow = WindowDescriptor{.kind = WindowKind::Display, .frameStyle = 1, .top = 21, .left = 1,
                                      .frameFg = 14, .frameBg = 1, .textFg = 15, .textBg = 1,
                                      .highlightFg = 0, .highlightBg = 0, .titleFg = 14, .titleBg = 1,
                                      .footerFg = 14, .footerBg = 1, .choice = 0};
  run.screen.menuWindow = WindowDescriptor{.kind = WindowKind::Menu, .frameStyle = 2, .top = 8, .left = 20,
                                    .frameFg = 14, .frameBg = 7, .textFg = 0, .textBg = 7,
                                    .highlightFg = 15, .highlightBg = 0, .titleFg = 14, .titleBg = 7,
                                    .footerFg = 14, .footerBg = 7, .choice = 1};

  run.screen.menuFooter = std::string(" <Character> ") + '\x18' + ' ' + '\x19' + ' ' + '\x11' + '\xC4' + '\xD9' +
                   " or use mouse ";
  run.screen.statusText = "Gathering information";
  run.screen.statusWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(run.screen.statusText.size()) / 2);
}

// Start-up to the end of the rules menu: title screen, then the directory choice and the
// rules until the user proceeds with a valid directory.
PhaseEnd ChooseDatabaseAndRules(RunState& run) {
  if (ShowTitleScreen(run.ui) == TitleChoice::Quit) {
    run.ui.text.Clear();
    return RunEnd::Normal();
  }
  for (;;) {
    DrawBackground(run.ui);
    run.screen.menuWindow.left = 20;
    run.screen.menuWindow.choice = 1;
    std::string directory;
    if (PhaseEnd end = LocateDatabase(run, directory)) return end;
    run.database.directory = directory;
    if (RunRulesMenu(run) == RulesResult::Proceed) return std::nullopt;
  }
}

// The list rectangle and settings both editing screens start from.
void PrepareListContext(RunState& run) {
  run.screen.ctx.topRow = 1;
  run.screen.ctx.leftColumn = 1;
  run.screen.ctx.bottomRow = 20;
  run.screen.ctx.rightColumn = 80;
  run.screen.ctx.currentItem = 1;
  run.screen.ctx.quiet = 0;
}

// Phases 6 to 9: the name list editor, then, when it recorded changes, their review.
// Quit in either ends the run with the database untouched.
PhaseEnd RunEditingScreens(RunState& run) {
  std::string error;
  EditingResult result = EditingResult::None;
  OpenDatabase& database = run.database;
  DrawBackground(run.ui);
  PrepareListContext(run);
  // A list left by an earlier run that the editor fails to open stays where it is.
  run.changes.created = !FileExists(run.fs, CompanionPath(run.fs, database.directory, kChangeListFile));
  if (!EditNameList(run.ui, run.screen.ctx, database.table, run.fs, database.directory, run.changes.count, result,
                    error))
    return RunEnd::Stop({error, "", kDatabaseUnchanged});
  run.changes.inUse = true;
  if (result == EditingResult::Quit) return Abandoned(run.ui);
  if (run.changes.count == 0) return std::nullopt;
  run.ui.text.SetColours(7, 1);
  run.ui.text.Clear();
  PrepareListContext(run);
  if (!ReviewChanges(run.ui, run.screen.ctx, database.table, run.fs, database.directory, run.changes.count, result,
                     error))
    return RunEnd::Stop({error, "", kDatabaseUnchanged});
  if (result == EditingResult::Quit) return Abandoned(run.ui);
  return std::nullopt;
}

// The phases in order, to the end of the run: the first that ends it says how.
RunEnd RunPhases(RunState& run) {
  if (PhaseEnd end = ChooseDatabaseAndRules(run)) return *end;
  if (PhaseEnd end = LoadDatabasePhases(run)) return *end;
  if (run.options.onNamesReady)
    run.options.onNamesReady(run);
  else if (PhaseEnd end = RunEditingScreens(run))
    return *end;
  return RebuildDatabase(run);
}

}  // namespace

std::string DisplayPath(const std::string& path) { return Utf8ToCp437(path); }

void ShowStatus(Ui& ui, ScreenState& screen, const std::string& text, PhaseMeter meter) {
  screen.statusText = text;
  screen.statusWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(text.size()) / 2);
  DrawBackground(ui);
  ShowWindow(ui, screen.statusWindow, std::vector<std::string>{text}, "", "");
  // A phase without a meter may be over before the terminal's next frame would come.
  if (meter == PhaseMeter::kNone) ui.console.PresentNow();
}

RunEnd Abandoned(Ui& ui) {
  DrawBanner(ui);
  ui.text.Locate(7, 1);
  ui.text.PrintLine("VORKEL has stopped processing at your direction.  You will need to");
  ui.text.PrintLine("re-start VORKEL to edit any names in the NAME2.DAT file.  There have");
  ui.text.PrintLine("been no changes made to any of your PAF files.");
  return RunEnd::Normal();
}

int RunVorkel(Console& console, FileSystem& fs, const RunOptions& options, RunReport* report) {
  Ui ui(console);
  // The run state, and with it the lock on the database directory, lives until the run
  // has ended, however it ends.
  RunState run(ui, fs, options);
  int status = kExitOk;
  try {
    InitScreenContext(ui, run.screen.ctx);
    PrepareWindows(run);
    status = FinishRun(run, RunPhases(run));
  } catch (const ProgramExit& exit) {
    // A stop from deep inside a screen: a signal or a lost terminal met while waiting for
    // input, a window that cannot be drawn.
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
