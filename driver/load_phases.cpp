/*
 * Runs the load of the name table and turns its outcome into the way the run goes on: an empty
 * answer continues, anything else ends the run. Problems with the database files or the dictionary
 * become lines for the stop screen, while a failed table or sort prints its own text here and ends
 * with the fatal status. The load works directly on the table and file records held in the run
 * state.
 */
#include "driver/load_phases.h"

#include "database/file_queries.h"
#include "driver/driver.h"
#include "driver/screen_progress.h"
#include "driver/stop_screen.h"
#include "platform/program_exit.h"
#include "load/database_load.h"
#include "ui/input.h"

namespace vorkel {
namespace {

// Stops the run over a database file that cannot be used; no file is created, changed
// or deleted.
RunEnd StopForBadInput(std::vector<std::string> lines) {
  lines.push_back("");
  lines.push_back(kNothingChanged);
  return RunEnd::Stop(std::move(lines));
}

// The table could not be created: the reason, and the program ends at once.
RunEnd StopForTableFailure(RunState& run, int code, std::int32_t total) {
  Ui& ui = run.ui;
  ui.text.Clear();
  ui.text.PrintLine("An error occurred while creating the array for names.");
  if (code == -1) {
    ui.text.PrintLine("Error was lack of memory.");
    ui.text.PrintLine();
    // Only a lack of memory looks at the count: 8501 names are blamed on the size of the database,
    // 8500 on the memory available.
    if (total > 8500) {
      ui.text.PrintLine("You have too many names in the NAME2.DAT file for Brindlecart!");
      ui.text.PrintLine("Contact the author for help:");
      ui.text.PrintLine();
      ui.text.PrintLine("The README file of the Brindlecart project tells how to report");
      ui.text.PrintLine("a problem and what to send with it.");
    } else {
      ui.text.PrintLine("You did not have sufficient memory for Brindlecart to load all your names.");
      ui.text.PrintLine("In 640K of RAM, you should be able to handle approximately 8500 names.");
      ui.text.PrintLine("You need to made more memory available to Brindlecart.");
      ui.text.PrintLine("Remove TSR's or other programs from memory and run again.");
    }
  } else {
    ui.text.PrintLine("Error was" + std::to_string(code));
  }
  return RunEnd::AtOnce(kExitFatal);
}

}  // namespace

namespace {

const char* SortFailureText(int code) {
  switch (code) {
    case -1: return "Array unsuitable for sorting.";
    case -2: return "Not enough memory.";
    case -3: return "Insufficient workspace allocated.";
    case -4: return "Array bounds error.";
    default: return "Unidentified error in sorting.";
  }
}

}  // namespace

RunEnd EndForSortFailure(Ui& ui, int code, bool clearFirst) {
  if (clearFirst) ui.text.Clear();
  ui.text.PrintLine(SortFailureText(code));
  ui.text.PrintLine();
  ui.text.PrintLine("Hit any key to continue.");
  // Holds the message on the screen; the clear that follows would otherwise wipe it at once.
  WaitKeyCode(ui);
  ui.text.Clear();
  return RunEnd::Normal(kExitFatal);
}

// A file that cannot be used: the file's name and path and why, on the stop screen.
RunEnd StopForFile(RunState& run, const LoadResult& result) {
  const std::string name = result.file;
  switch (result.failure) {
    case LoadFailure::kFileMissing: {
      const std::string expected = CompanionPath(run.fs, run.database.directory, name);
      // A file reported missing may be a directory of the same name. That case shows the expected
      // file path, the plain one the database directory.
      if (run.fs.IsDirectory(expected))
        return StopForBadInput({"The file " + name + " in the database directory is a directory:",
                                DisplayPath(expected)});
      return StopForBadInput({"The database directory has no file " + name + ":", DisplayPath(run.database.directory)});
    }
    // These lines are shown as they come, so they must already be fit for the screen; the other
    // cases convert their path with DisplayPath.
    case LoadFailure::kBadHeader: return StopForBadInput(result.headerProblem);
    case LoadFailure::kFileShorter:
      return StopForBadInput({"The file " + name + " became shorter while it was read.", DisplayPath(result.path)});
    default:
      return StopForBadInput({"The file " + name + " cannot be read: " + result.reason, DisplayPath(result.path)});
  }
}

PhaseEnd LoadDatabasePhases(RunState& run) {
  LoadOptions options;
  // The rules are copied here, so the rules menu has to be finished before this call.
  options.rules = run.rules;
  options.shownPath = &DisplayPath;
  options.sortEmptyTable = true;
  ScreenProgress progress(run.ui, run.screen);
  OpenDatabase& database = run.database;
  const LoadResult result = LoadDatabase(run.fs, database.directory, options, database.table, database.loaded, progress);
  switch (result.failure) {
    case LoadFailure::kNone: return std::nullopt;
    case LoadFailure::kNoTable: return StopForTableFailure(run, result.code, result.total);
    case LoadFailure::kSortFailed: return EndForSortFailure(run.ui, result.code, true);
    case LoadFailure::kNoDictionary:
      // For this failure the reason holds the dictionary's path, not an explanation, so it is
      // converted like one.
      return StopForBadInput({"The dictionary file VORKEL.DCT cannot be read:", DisplayPath(result.reason)});
    // What is left concerns a single database file. A new LoadFailure value without a case of its
    // own would be reported as a file that cannot be read.
    default: return StopForFile(run, result);
  }
}

}  // namespace vorkel
