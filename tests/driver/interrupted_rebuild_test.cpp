// A whole run stopped hard at every file operation (as by kill -9 or a power loss), then
// a new start on the same directory: the database is entirely old or entirely new. And a
// failing file operation in the rebuild stops the run with the database as it was.

#include <gtest/gtest.h>

#include <map>

#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"

namespace vorkel::testing {
namespace {

using Files = std::map<std::string, std::string>;

Files DatabaseFiles(const TempDir& data) {
  Files files;
  for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT"})
    files[name] = data.Exists(name) ? data.Read(name) : "(missing)";
  return files;
}

// One run of the whole program on `data` through a faulty file system.
int RunOnce(const TempDir& data, FaultyFileSystem& faulty, HeadlessConsole& console) {
  ScriptRebuildWithoutEdits(console, data.Path() + "paf");
  return RunVorkel(console, faulty, RunOptions{});
}

TEST(InterruptedRebuild, AHardStopAtAnyStepLeavesTheDatabaseOldOrNew) {
  // A run without faults gives the new database and the number of mutating calls.
  TempDir reference;
  FourWordsOneUnused().WriteTo(reference);
  const Files oldFiles = DatabaseFiles(reference);
  TempDir home;
  PosixFileSystem real(home.Path() + "vorkel");
  FaultyFileSystem counting(real);
  HeadlessConsole console;
  ASSERT_EQ(RunOnce(reference, counting, console), 0);
  const Files newFiles = DatabaseFiles(reference);
  ASSERT_NE(newFiles, oldFiles);
  const int calls = counting.MutatingCalls();
  ASSERT_GT(calls, 10);

  int recoveries = 0;
  for (int stop = 1; stop <= calls; ++stop) {
    SCOPED_TRACE("hard stop at mutating call " + std::to_string(stop) + " of " + std::to_string(calls));
    TempDir data;
    FourWordsOneUnused().WriteTo(data);
    FaultyFileSystem faulty(real);
    faulty.StopAt(stop, stop % 2 == 0);
    HeadlessConsole first;
    EXPECT_THROW(RunOnce(data, faulty, first), HardStop);
    const bool journalLeft = data.Exists("paf/VORKEL.SWP");

    // The next start on that directory: a swap left half done is finished or undone
    // as soon as the directory is chosen, and the user is told before anything else.
    ProgramRun again;
    TypeDirectory(again.console, data.Path() + "paf");
    EXPECT_TRUE(again.Run().Waiting());
    const Files now = DatabaseFiles(data);
    EXPECT_TRUE(now == oldFiles || now == newFiles);
    EXPECT_FALSE(data.Exists("paf/VORKEL.SWP"));
    const bool toldUser = again.Row(8).find("Rules to follow") == std::string::npos;
    if (journalLeft) {
      EXPECT_TRUE(toldUser);
      // Rolled back: the stopped run's new files are deleted with its journal.
      if (now == oldFiles) {
        for (const auto& [name, bytes] : data.Snapshot()) EXPECT_FALSE(name.ends_with(".NEW")) << name;
      }
      bool saysHitAKey = false;
      for (int r = 1; r <= 25; ++r) saysHitAKey = saysHitAKey || again.Row(r).find("Hit any key to continue.") == 0;
      EXPECT_TRUE(saysHitAKey);
      ++recoveries;
    } else {
      EXPECT_FALSE(toldUser);
    }
  }
  EXPECT_GT(recoveries, 5);
}

TEST(InterruptedRebuild, AFailingFileOperationStopsTheRunWithTheDatabaseAsItWas) {
  struct Case {
    FileOperation operation;
    const char* name;
  };
  const Case cases[] = {{FileOperation::kWrite, "write"}, {FileOperation::kRename, "rename"},
                        {FileOperation::kFlush, "flush"}, {FileOperation::kRead, "read"}};
  TempDir home;
  PosixFileSystem real(home.Path() + "vorkel");
  for (const Case& c : cases) {
    for (int n = 1; n <= 12; ++n) {
      TempDir data;
      FourWordsOneUnused().WriteTo(data);
      const Files before = DatabaseFiles(data);
      FaultyFileSystem faulty(real);
      faulty.FailCall(c.operation, n, "No space left on device");
      HeadlessConsole console;
      const int status = RunOnce(data, faulty, console);
      if (faulty.Calls(c.operation) < n) continue;  // the run made fewer such calls
      SCOPED_TRACE(std::string(c.name) + " call " + std::to_string(n));
      if (status == 0) {
        // A failure that cost nothing but a notice (the recent-directories file).
        continue;
      }
      EXPECT_EQ(status, 1);
      EXPECT_EQ(DatabaseFiles(data), before);
      std::string screen;
      for (int r = 1; r <= 25; ++r) screen += console.Screen().RowText(r);
      EXPECT_NE(screen.find("No space left on device"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vorkel::testing
