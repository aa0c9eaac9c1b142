#pragma once
// Whole-program runs on the headless back end: the program placed in a directory of the
// test's (so its recent-directories file is the test's), a scripted console, and checks
// of screen cells.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {

// How a scripted run ended.
struct RunOutcome {
  // The exit status, or nullopt when the program was still waiting for input when the
  // script ran out.
  std::optional<int> status;
  bool Waiting() const { return !status.has_value(); }
};

class ProgramRun {
 public:
  explicit ProgramRun(int mouseButtons = 2, bool monochrome = false);

  HeadlessConsole console;
  TempDir home;  // the program lives in home/bin/, with its recent-directories file
  PosixFileSystem fs;

  // Writes the recent-directories file beside the program.
  void WriteConfig(const std::vector<std::string>& lines) const;

  RunOutcome Run(const std::string& directoryArgument = {});
  RunOutcome Run(const RunOptions& options);

  // Screen reading.
  const ScreenMemory& Screen() const { return console.Screen(); }
  std::string Row(int row) const { return Screen().RowText(row); }
  // `length` characters from (row, column).
  std::string Text(int row, int column, int length) const;
  int Attr(int row, int column) const { return Screen().At(row, column).attr; }
  // Rows first..last as the user sees them, for a whole-frame comparison (ScreenRows).
  std::string Frame(int first = 1, int last = kScreenRows) const;
};

// Writes a small valid database into `dir`: NAME2.DAT with the root word NAME only, and
// INDIV2.DAT and MARR2.DAT with no entries.
void WriteMinimalDatabase(const TempDir& dir, const std::string& subdirectory = {});

// Keys and clicks that reach the rules menu through a typed directory.
void TypeDirectory(HeadlessConsole& console, const std::string& directory);

// Once the names are loaded, Esc in the name list editor: Proceed without changes.
void ProceedFromEditor(HeadlessConsole& console);

// The keys of a whole run on `directory` without changes: the directory typed, Proceed
// in the rules menu and in the name list editor, then a key for a message the rebuild
// may end with.
void ScriptRebuildWithoutEdits(HeadlessConsole& console, const std::string& directory);

// A run without changes on `data`/paf/ through a file system that fails as `fault` sets
// it up ends with the failure status and `message` on its screen, every file of `data` as
// it was; a second run in the same process, with nothing failing, then rebuilds the
// database. Answers the failing run's screen.
std::string ExpectCleanStopThenRebuild(const TempDir& data, const std::function<void(FaultyFileSystem&)>& fault,
                                       const std::string& message);

// A database made by the sample generator in `data`/paf/ (a test failure when it cannot be).
void WriteGeneratedDatabase(const TempDir& data, const SampleOptions& options);

}  // namespace vorkel::testing
