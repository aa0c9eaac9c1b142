// The system's limits end a run of the screens as any stop does: a write past the
// file-size limit (RLIMIT_FSIZE) fails, and the rebuild stops with its new files deleted;
// a failed allocation anywhere ends the run with one line, the failure status and
// nothing of the run's left in the database directory.

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <new>

#include "driver/stop_screen.h"
#include "platform/terminal_signals.h"
#include "support/child_process.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// The database in data/paf/ with a file of the user's beside it and a dictionary.
void WriteDatabase(const TempDir& data, const DatabaseBuilder& db) {
  db.WriteTo(data);
  data.Write("paf/NOTES.TXT", "the user's own file\n");
  data.Write("paf/VORKEL.DCT", "McDonald\r\n");
}

// A whole run through the editor (no changes) to the rebuild, a key for a message.
void ScriptWholeRun(HeadlessConsole& console, const TempDir& data) {
  ScriptRebuildWithoutEdits(console, data.Path() + "paf");
}

TEST(Limits, AFileSizeLimitStopsTheRebuildWithItsNewFilesDeleted) {
  struct Case {
    const char* name;
    DatabaseBuilder db;
    const char* failure;  // the first lines of the screen
    const char* deleted;
  };
  const Case cases[] = {
      {"INDIV2.NEW goes past the limit", ManyIndividuals(), "The file INDIV2.NEW cannot be written: File too large.",
       "The new file INDIV2.NEW has been deleted."},
      {"NAME2.NEW goes past the limit", ManyWords(), "The file NAME2.NEW cannot be written: File too large.",
       "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    WriteDatabase(data, c.db);
    const auto before = data.Snapshot();
    ProgramRun run;
    ScriptWholeRun(run.console, data);
    // In a child of its own: the limit, and the signal handling the terminal back end
    // installs for the run (which ignores SIGXFSZ, so that the write fails with EFBIG).
    const ChildResult result = RunInChild({.fileSize = 20000, .addressSpace = {}}, [&](std::string& screen) {
      InstallTerminalSignals(-1, "");
      const int status = RunVorkel(run.console, run.fs, RunOptions{});
      screen = ScreenRows(run.Screen(), 1, kScreenRows);
      return status;
    });
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out.substr(0, result.out.find("\n\n\n")),
              std::string(c.failure) + "\n\n" + c.deleted + "\n" + kDatabaseUnchanged + "\n\nHit any key to continue.");
    EXPECT_EQ(SnapshotChanges(before, data.Snapshot()), "");
  }
}

TEST(Limits, AFailedAllocationAnywhereEndsTheRunWithOneLineAndNothingLeft) {
  // A reference run counts the reads and writes of a whole run.
  TempDir reference;
  WriteDatabase(reference, FourWordDatabase());
  ProgramRun counted;
  FaultyFileSystem counting(counted.fs);
  ScriptWholeRun(counted.console, reference);
  ASSERT_EQ(RunVorkel(counted.console, counting, RunOptions{}), 0);
  const int reads = counting.Calls(FileOperation::kRead);
  const int writes = counting.Calls(FileOperation::kWrite);
  ASSERT_GE(reads, 5);
  ASSERT_GE(writes, 5);

  struct Case {
    std::string name;
    std::string shown;  // the allocation fails once the screen shows this, or ...
    FileOperation operation = FileOperation::kRead;
    int call = 0;       // ... at this call of the operation
  };
  std::vector<Case> cases;
  for (const char* shown : {"Gathering information", "Search each individual and count the names",
                            "Alphabetizing the names", "Re-ordering the names",
                            "Establishing the new INDIV2.DAT", "Establishing the new MARR2.DAT",
                            "Developing new left and right links", "Writing the new NAME2.DAT file"})
    cases.push_back({std::string("shown: ") + shown, shown});
  for (int n = 1; n <= reads; ++n) cases.push_back({"read " + std::to_string(n), "", FileOperation::kRead, n});
  for (int n = 1; n <= writes; ++n) cases.push_back({"write " + std::to_string(n), "", FileOperation::kWrite, n});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    WriteDatabase(data, FourWordDatabase());
    const auto before = data.Snapshot();
    ProgramRun run;
    FaultyFileSystem fs(run.fs);
    if (c.call > 0) fs.RunOutOfMemoryAt(c.operation, c.call);
    bool failed = false;
    run.console.onPresent = [&](const ScreenMemory& screen) {
      if (c.shown.empty() || failed || ScreenRows(screen, 1, kScreenRows).find(c.shown) == std::string::npos) return;
      failed = true;
      throw std::bad_alloc();
    };
    ScriptWholeRun(run.console, data);
    RunReport report;
    EXPECT_EQ(RunVorkel(run.console, fs, RunOptions{}, &report), 1);
    EXPECT_EQ(report.closingLine, "out of memory; no database file was changed.");
    EXPECT_EQ(SnapshotChanges(before, data.Snapshot()), "");
  }
}

}  // namespace
}  // namespace vorkel::testing
