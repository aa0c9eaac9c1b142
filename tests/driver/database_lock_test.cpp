// One run per database: a run holds the lock file VORKEL.LCK in the database directory
// from the moment the directory is chosen to the end of the run. A directory another
// run holds is refused, saying which process holds it; a lock left by a process that
// died is no obstacle.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "driver/stop_screen.h"
#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// The lock as another run holds it: flock on the lock file, with `pid` written in it.
class OtherRun {
 public:
  OtherRun(const std::string& path, const std::string& pid) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(::write(fd_, pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
  }
  ~OtherRun() { ::close(fd_); }

 private:
  int fd_;
};

// Whether some process holds the lock on the file (it cannot be locked from here).
bool LockedElsewhere(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return locked;
}

std::vector<std::string> Rows(const ProgramRun& run, int first, int last) {
  std::vector<std::string> rows;
  for (int r = first; r <= last; ++r) rows.push_back(Trimmed(run.Row(r)));
  return rows;
}

const char* const kOnlyOneRun = "Only one run of VORKEL at a time can work on a database.";

TEST(DatabaseLock, ADirectoryAnotherRunHoldsIsRefusedAndTheMenuComesBack) {
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  struct Case {
    const char* recorded;  // what the other run wrote into the lock file
    std::string first;
  };
  const Case cases[] = {
      {"4242\n", "The database you have selected is in use by VORKEL process 4242."},
      {"", "The database you have selected is in use by another run of VORKEL."},
  };
  for (const Case& c : cases) {
    OtherRun other(data.Path() + "paf/VORKEL.LCK", c.recorded);
    ProgramRun run;
    TypeDirectory(run.console, data.Path() + "paf");
    EXPECT_TRUE(run.Run().Waiting());
    EXPECT_EQ(Rows(run, 1, 5), (std::vector<std::string>{c.first, kOnlyOneRun, "", "Hit any key to try again.", ""}));
    // Not accepted: the recent directories are not changed, the lock file is the other's.
    EXPECT_FALSE(run.home.Exists("bin/vorkel.CFG"));
    EXPECT_EQ(data.Read("paf/VORKEL.LCK"), c.recorded);

    ProgramRun back;
    TypeDirectory(back.console, data.Path() + "paf");
    back.console.Char('x');
    EXPECT_TRUE(back.Run().Waiting());
    EXPECT_NE(back.Row(8).find("Where is the PAF database located?"), std::string::npos);
  }
}

TEST(DatabaseLock, ACommandLineDirectoryAnotherRunHoldsStopsTheRun) {
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  OtherRun other(data.Path() + "paf/VORKEL.LCK", "77\n");
  const auto before = data.Snapshot();
  ProgramRun run;
  run.console.Extended(scan::kF1);
  run.console.Char(' ');
  const RunOutcome outcome = run.Run(data.Path() + "paf");
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 1);
  EXPECT_EQ(Rows(run, 1, 6), (std::vector<std::string>{"The database you have selected is in use by VORKEL process 77.",
                                                        kOnlyOneRun, "", kNothingChanged, "",
                                                        "Hit any key to continue."}));
  EXPECT_EQ(data.Snapshot(), before);
}

TEST(DatabaseLock, AHeldDirectoryIsNotRecoveredUnderTheHoldersFeet) {
  // The other run is replacing the files: its journal and new files are there. Its
  // swap is not interrupted, so the second run must not finish or undo it.
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH"};
  db.individuals = {PersonWith({2})};
  TempDir data;
  db.WriteTo(data);
  for (const char* stem : {"paf/NAME2", "paf/INDIV2", "paf/MARR2"})
    data.Write(std::string(stem) + ".NEW", data.Read(std::string(stem) + ".DAT"));
  data.Write("paf/VORKEL.SWP", "VORKEL file swap\r\n");  // being written
  OtherRun other(data.Path() + "paf/VORKEL.LCK", "4242\n");
  const auto before = data.Snapshot();
  ProgramRun run;
  TypeDirectory(run.console, data.Path() + "paf");
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Row(1)), "The database you have selected is in use by VORKEL process 4242.");
  EXPECT_EQ(data.Snapshot(), before);
}

TEST(DatabaseLock, ALockLeftByADeadProcessIsNoObstacle) {
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  const std::string lockPath = data.Path() + "paf/VORKEL.LCK";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another process holds the lock until it is killed.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::write(fd, pid.data(), pid.size()) < 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);

  ProgramRun refused;
  TypeDirectory(refused.console, data.Path() + "paf");
  EXPECT_TRUE(refused.Run().Waiting());
  EXPECT_EQ(Trimmed(refused.Row(1)),
            "The database you have selected is in use by VORKEL process " + std::to_string(child) + ".");

  ASSERT_EQ(::kill(child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_TRUE(data.Exists("paf/VORKEL.LCK"));  // left behind, with the dead process's id

  ProgramRun taken;
  TypeDirectory(taken.console, data.Path() + "paf");
  EXPECT_TRUE(taken.Run().Waiting());
  EXPECT_NE(taken.Row(8).find("Rules to follow"), std::string::npos);
  EXPECT_FALSE(data.Exists("paf/VORKEL.LCK"));  // the run that took it over deleted it at its end
}

TEST(DatabaseLock, TheLockIsHeldUntilTheRunEndsAndFollowsTheDatabasesCase) {
  for (const bool lowerCase : {false, true}) {
    SCOPED_TRACE(lowerCase ? "lower case" : "upper case");
    DatabaseBuilder db;
    db.words = {"NAME", "SMITH"};
    db.individuals = {PersonWith({2})};
    TempDir data;
    if (lowerCase) {
      data.Write("paf/name2.dat", db.NameFile());
      data.Write("paf/indiv2.dat", db.IndividualFile());
      data.Write("paf/marr2.dat", db.MarriageFile());
    } else {
      db.WriteTo(data);
    }
    WriteMinimalDatabase(data, "other");
    const std::string lockName = lowerCase ? "paf/vorkel.lck" : "paf/VORKEL.LCK";

    // The first directory chosen is given up when the user changes the directory.
    ProgramRun run;
    TypeDirectory(run.console, data.Path() + "other");
    run.console.Char('4');
    run.console.Char('1');
    run.console.Type(data.Path() + "paf");
    run.console.Enter();
    run.console.Char('0');
    ProceedFromEditor(run.console);
    bool checked = false;
    RunOptions options;
    options.onNamesReady = [&](RunState&) {
      checked = true;
      EXPECT_FALSE(data.Exists("other/VORKEL.LCK"));
      EXPECT_TRUE(LockedElsewhere(data.Path() + lockName));
      EXPECT_EQ(data.Read(lockName), std::to_string(::getpid()) + "\n");
    };
    const RunOutcome outcome = run.Run(options);
    ASSERT_FALSE(outcome.Waiting());
    EXPECT_EQ(*outcome.status, 0);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(data.Exists(lockName));
    EXPECT_EQ(run.Row(7).substr(0, 20), "VORKEL has finished.");
  }
}

TEST(DatabaseLock, ADirectoryWhereTheLockFileCannotBeCreatedIsRefused) {
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  const auto before = data.Snapshot();
  const std::vector<std::string> reasons{
      "VORKEL cannot create its lock file in the directory you have selected:",
      "VORKEL.LCK: Read-only file system",
      "The change list and the new database files are written there too.",
  };

  ProgramRun menu;
  FaultyFileSystem readOnly(menu.fs);
  readOnly.FailLocks("Read-only file system");
  TypeDirectory(menu.console, data.Path() + "paf");
  EXPECT_THROW(RunVorkel(menu.console, readOnly, RunOptions{}), HeadlessConsole::ScriptExhausted);
  std::vector<std::string> expected = reasons;
  expected.insert(expected.end(), {"", "Hit any key to try again."});
  EXPECT_EQ(Rows(menu, 1, 5), expected);

  ProgramRun command;
  FaultyFileSystem readOnlyToo(command.fs);
  readOnlyToo.FailLocks("Read-only file system");
  command.console.Extended(scan::kF1);
  command.console.Char(' ');
  RunOptions options;
  options.directoryArgument = data.Path() + "paf";
  EXPECT_EQ(RunVorkel(command.console, readOnlyToo, options), 1);
  expected = reasons;
  expected.insert(expected.end(), {"", kNothingChanged, "", "Hit any key to continue."});
  EXPECT_EQ(Rows(command, 1, 7), expected);
  EXPECT_EQ(data.Snapshot(), before);
}

}  // namespace
}  // namespace vorkel::testing
