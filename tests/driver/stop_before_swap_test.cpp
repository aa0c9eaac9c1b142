// A rebuild that stops before the swap (a failing write, a refused new file, a failed
// rename undone, a stop by signal) leaves the directory as it was: the .NEW files this
// run wrote are deleted, and only those.

#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "driver/stop_screen.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// A whole run through the editor (no changes) to the rebuild, on a file system of the
// test's, with a key for any message at the end.
struct StoppedRun {
  TempDir data;
  ProgramRun run;
  FaultyFileSystem fs{run.fs};
  std::map<std::string, std::string> before;

  explicit StoppedRun(const DatabaseBuilder& db = FourWordDatabase()) {
    db.WriteTo(data);
  }
  int Go() {
    before = data.Snapshot();
    ScriptRebuildWithoutEdits(run.console, data.Path() + "paf");
    return RunVorkel(run.console, fs, RunOptions{});
  }
};

TEST(StopBeforeSwap, AFailureBeforeTheSwapDeletesThisRunsNewFiles) {
  struct Case {
    const char* name;
    FileOperation operation;
    const char* path;
    bool partial;
    const char* deleted;
  };
  const Case cases[] = {
      {"MARR2.NEW cannot be written", FileOperation::kWrite, "/MARR2.NEW", true,
       "The new files INDIV2.NEW and MARR2.NEW have been deleted."},
      {"NAME2.NEW cannot be written", FileOperation::kWrite, "/NAME2.NEW", true,
       "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted."},
      {"NAME2.NEW cannot be read back", FileOperation::kRead, "/NAME2.NEW", false,
       "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted."},
      {"INDIV2.DAT cannot be renamed (NAME2 is undone)", FileOperation::kRename, "/INDIV2.DAT", false,
       "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoppedRun stopped;
    stopped.fs.FailPath(c.operation, c.path, "No space left on device", c.partial);
    EXPECT_EQ(stopped.Go(), 1);
    const std::string screen = stopped.run.Frame();
    EXPECT_NE(screen.find("No space left on device"), std::string::npos) << screen;
    EXPECT_NE(screen.find(std::string(c.deleted) + "\n" + kDatabaseUnchanged + "\n"), std::string::npos) << screen;
    EXPECT_EQ(stopped.data.Snapshot(), stopped.before);
  }
}

TEST(StopBeforeSwap, ADirectoryFlushTheFileSystemDoesNotKeepLetsTheRebuildComplete) {
  StoppedRun reference;
  ASSERT_EQ(reference.Go(), 0);
  const auto rebuilt = reference.data.Snapshot();
  ASSERT_TRUE(rebuilt.count("paf/NAME2.OLD"));

  struct Case {
    const char* name;
    int directoryErrno;            // every directory flush of the run fails with it
    const char* failingFileFlush;  // a file whose own flush fails with EINVAL, or null
    const char* reason;            // the reason the stop shows, or null: the rebuild completes
  };
  const Case cases[] = {
      {"EINVAL", EINVAL, nullptr, nullptr},
      {"ENOTSUP", ENOTSUP, nullptr, nullptr},
      {"EIO", EIO, nullptr, "The database directory cannot be flushed to disk: Input/output error."},
      {"EINVAL, and a file's flush fails with it too", EINVAL, "/MARR2.NEW",
       "The file MARR2.NEW cannot be flushed to disk: Invalid argument."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoppedRun stopped;
    stopped.fs.FailDirectoryFlushes(c.directoryErrno);
    if (c.failingFileFlush) stopped.fs.FailPath(FileOperation::kFlush, c.failingFileFlush, "Invalid argument");
    const int status = stopped.Go();
    const std::string screen = stopped.run.Frame();
    const std::vector<std::string>& log = stopped.fs.Log();
    if (!c.failingFileFlush) {
      ASSERT_NE(std::count(log.begin(), log.end(), "flush"), 0) << "no directory flush";
    }
    if (!c.reason) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(Trimmed(stopped.run.Row(7)).rfind("VORKEL has finished.", 0), 0u) << screen;
      EXPECT_EQ(stopped.data.Snapshot(), rebuilt);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(screen.find(c.reason), std::string::npos) << screen;
      EXPECT_NE(screen.find(kDatabaseUnchanged), std::string::npos) << screen;
      EXPECT_EQ(stopped.data.Snapshot(), stopped.before);
    }
  }
}

// The flush a new file's close starts in the background is the file's flush: when it
// fails, the commit stops as for any failed flush, although asking again would succeed.
TEST(StopBeforeSwap, AFailedEarlyFlushOfANewFileStopsTheRebuild) {
  StoppedRun stopped;
  // The file is told by what it is, not by the name its descriptor was opened under (a
  // file prepared ahead gets its name after it was opened).
  const std::string individuals = stopped.data.Path() + "paf/INDIV2.NEW";
  PosixFileSystem early(stopped.run.fs.ExecutablePath(), [individuals](int fd) {
    struct stat held {}, named {};
    const bool same = ::fstat(fd, &held) == 0 && ::stat(individuals.c_str(), &named) == 0 &&
                      held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    return same ? EIO : 0;
  });
  stopped.before = stopped.data.Snapshot();
  TypeDirectory(stopped.run.console, stopped.data.Path() + "paf");
  stopped.run.console.Char('0');
  ProceedFromEditor(stopped.run.console);
  stopped.run.console.Pause(1000);
  stopped.run.console.Char(' ');
  EXPECT_EQ(RunVorkel(stopped.run.console, early, RunOptions{}), 1);
  const std::string screen = stopped.run.Frame();
  EXPECT_NE(screen.find("The file INDIV2.NEW cannot be flushed to disk: Input/output error."), std::string::npos)
      << screen;
  EXPECT_NE(screen.find(kDatabaseUnchanged), std::string::npos) << screen;
  EXPECT_EQ(stopped.data.Snapshot(), stopped.before);
}

TEST(StopBeforeSwap, NewFilesThisRunNeverWroteStay) {
  // .NEW files of an earlier run: this one overwrites INDIV2.NEW, cannot create
  // MARR2.NEW, and never comes to NAME2.NEW.
  StoppedRun stopped;
  for (const char* name : {"paf/INDIV2.NEW", "paf/MARR2.NEW", "paf/NAME2.NEW"}) stopped.data.Write(name, "earlier");
  stopped.fs.FailPath(FileOperation::kWrite, "/MARR2.NEW", "Permission denied");
  EXPECT_EQ(stopped.Go(), 1);
  const std::string screen = stopped.run.Frame();
  EXPECT_NE(screen.find("The new file INDIV2.NEW has been deleted.\n"), std::string::npos) << screen;
  auto expected = stopped.before;
  expected.erase("paf/INDIV2.NEW");
  EXPECT_EQ(stopped.data.Snapshot(), expected);
}

TEST(StopBeforeSwap, NewFilesTheSwapJournalStillNamesAreKeptForTheNextStart) {
  // The swap is undone, but its journal cannot be deleted: the next start finds the
  // journal and needs the files it names to finish its work.
  StoppedRun stopped;
  stopped.fs.FailPath(FileOperation::kRename, "/INDIV2.DAT", "Input/output error");
  stopped.fs.FailPath(FileOperation::kRemove, "/VORKEL.SWP", "Input/output error");
  EXPECT_EQ(stopped.Go(), 1);
  const std::string screen = stopped.run.Frame();
  EXPECT_NE(screen.find("The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW are kept:\n"
                        "the next start of VORKEL on this directory needs them.\n"),
            std::string::npos)
      << screen;
  EXPECT_TRUE(stopped.data.Exists("paf/VORKEL.SWP"));

  ProgramRun next;
  TypeDirectory(next.console, stopped.data.Path() + "paf");
  EXPECT_TRUE(next.Run().Waiting());
  EXPECT_EQ(Trimmed(next.Row(1)), "An earlier run of VORKEL was stopped while it was replacing the database files.");
  EXPECT_EQ(Trimmed(next.Row(4)), "That run's new files NAME2.NEW, INDIV2.NEW and MARR2.NEW have been deleted.");
  // The database is as it was; the recovery rolled back, and the journal and the three
  // .NEW files of the interrupted run are gone.
  EXPECT_EQ(stopped.data.Snapshot(), stopped.before);
}

TEST(StopBeforeSwap, NoRootWordAndNoFreeEntryKeepsTheNewFiles) {
  // Every word is used and none is NAME: the run ends with its messages and the failure
  // status, and the new individuals and marriages stay for the user to look at.
  DatabaseBuilder db;
  db.words = {"SMITH", "JONES"};
  db.individuals = {PersonWith({1, 2})};
  db.marriages = {CoupleWith({2})};
  StoppedRun stopped(db);
  EXPECT_EQ(stopped.Go(), 1);
  EXPECT_NE(stopped.run.Frame().find("Root name verified not present."), std::string::npos);
  EXPECT_TRUE(stopped.data.Exists("paf/INDIV2.NEW"));
  EXPECT_TRUE(stopped.data.Exists("paf/MARR2.NEW"));
  for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT"})
    EXPECT_EQ(stopped.data.Read(name), stopped.before.at(name)) << name;
}

// A stop asked for in any phase of the rebuild, by any of the three signals, ends the
// run before the swap: this run's .NEW files are deleted, the screen says which, and
// the directory is as it was. A phase the load has too ("Alphabetizing the names") is
// the rebuild's once the rebuild's first phase has been shown.
TEST(StopBeforeSwap, AStopAskedForInAnyPhaseOfTheRebuildDeletesItsNewFiles) {
  struct Case {
    const char* phase;    // the status shown when the stop is asked for
    int signal;
    const char* deleted;  // the line saying which .NEW files were deleted, or null
  };
  const char* const rewritten = "The new files INDIV2.NEW and MARR2.NEW have been deleted.";
  const char* const all = "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted.";
  const Case cases[] = {
      {"Re-ordering the names", SIGTERM, nullptr},
      {"Establishing the new order of names", SIGINT, nullptr},
      {"Establishing the new INDIV2.DAT", SIGINT, "The new file INDIV2.NEW has been deleted."},
      {"Establishing the new INDIV2.DAT", SIGTERM, "The new file INDIV2.NEW has been deleted."},
      {"Establishing the new MARR2.DAT", SIGHUP, rewritten},
      {"Clearing names no longer required", SIGTERM, rewritten},
      {"Alphabetizing the names", SIGTERM, rewritten},
      {"Alphabetizing the names", SIGINT, rewritten},
      {"Developing new left and right links", SIGTERM, rewritten},
      {"Developing new left and right links", SIGHUP, rewritten},
      {"Writing the new NAME2.DAT file", SIGTERM, all},
      {"Writing the new NAME2.DAT file", SIGINT, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + ", signal " + std::to_string(c.signal));
    StoppedRun stopped;
    bool rebuilding = false;
    stopped.run.console.onPresent = [&](const ScreenMemory& screen) {
      const std::string status = screen.RowText(22);
      if (status.find("Re-ordering the names") != std::string::npos) rebuilding = true;
      if (rebuilding && status.find(c.phase) != std::string::npos) stopped.run.console.RequestStop(c.signal);
    };
    EXPECT_EQ(stopped.Go(), 128 + c.signal);
    const std::string screen = stopped.run.Frame();
    EXPECT_EQ(Trimmed(stopped.run.Row(1)), "VORKEL was interrupted (signal " + std::to_string(c.signal) +
                                               ") before it replaced the database files.")
        << screen;
    const std::string said = c.deleted ? std::string(c.deleted) + "\n" : std::string();
    EXPECT_NE(screen.find("\n\n" + said + kDatabaseUnchanged + "\n"), std::string::npos) << screen;
    EXPECT_EQ(stopped.data.Snapshot(), stopped.before);
  }
}

// The order of the kept words is worked out on a thread of its own while INDIV2.NEW is
// written. With 65,535 words, case twins among them, that work takes far longer than
// the first write of INDIV2.NEW, which fails here: the run stops with the write's
// message while the other thread still sorts, deletes what it wrote, and a second run
// in the same process, with nothing failing, rebuilds the database.
TEST(StopBeforeSwap, AFailedWriteOfIndividualsWhileTheKeptWordsSortStopsCleanly) {
  TempDir data;
  SampleOptions sample;
  sample.names = 65535;
  sample.individuals = 20000;
  sample.marriages = 5000;
  WriteGeneratedDatabase(data, sample);
  if (::testing::Test::HasFailure()) return;
  const std::string screen = ExpectCleanStopThenRebuild(
      data,
      [](FaultyFileSystem& full) {
        full.FailPath(FileOperation::kWrite, "/INDIV2.NEW", "No space left on device", true);
      },
      "INDIV2.NEW cannot be written: No space left on device.");
  EXPECT_NE(screen.find("The new file INDIV2.NEW has been deleted."), std::string::npos) << screen;
  EXPECT_TRUE(data.Exists("paf/NAME2.OLD"));
}

}  // namespace
}  // namespace vorkel::testing
