// How runs end: the normal exit deletes only the program's own change list.

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/us_keyboard.h"
#include "support/program_run.h"

namespace vorkel::testing {
namespace {

// Runs the test body with the process's current directory set to a directory of its own.
class InOtherDirectory {
 public:
  explicit InOtherDirectory(const std::string& dir) {
    char buffer[4096];
    previous_ = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~InOtherDirectory() { (void)::chdir(previous_.c_str()); }

 private:
  std::string previous_;
};

TEST(NormalExit, QuittingOnTheTitleLeavesAChangeListInTheCurrentDirectory) {
  TempDir cwd;
  cwd.Write("CHANGES.LST", "the user's own file");
  InOtherDirectory inside(cwd.Path());
  ProgramRun run;
  run.console.Char('q');
  const RunOutcome outcome = run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 0);
  EXPECT_EQ(cwd.Read("CHANGES.LST"), "the user's own file");
}

TEST(NormalExit, ReturnToSystemLeavesAChangeListInTheCurrentDirectory) {
  TempDir cwd;
  cwd.Write("CHANGES.LST", "keep me");
  InOtherDirectory inside(cwd.Path());
  ProgramRun run;
  run.console.Extended(scan::kF1);
  run.console.Char('0');
  ASSERT_FALSE(run.Run().Waiting());
  EXPECT_TRUE(cwd.Exists("CHANGES.LST"));
}

TEST(NormalExit, DeletesTheChangeListOfTheChosenDatabaseOnly) {
  for (const bool lowerCase : {false, true}) {
    TempDir cwd;
    cwd.Write("CHANGES.LST", "keep me");
    InOtherDirectory inside(cwd.Path());
    TempDir data;
    WriteMinimalDatabase(data, "paf");
    data.Write(lowerCase ? "paf/changes.lst" : "paf/CHANGES.LST", std::string(4, '\0'));
    const auto before = data.Snapshot();
    ProgramRun run;
    TypeDirectory(run.console, data.Path() + "paf");
    run.console.Char('0');
    ProceedFromEditor(run.console);
    const RunOutcome outcome = run.Run();
    ASSERT_FALSE(outcome.Waiting());
    EXPECT_EQ(*outcome.status, 0);
    EXPECT_FALSE(data.Exists("paf/CHANGES.LST"));
    EXPECT_FALSE(data.Exists("paf/changes.lst"));
    EXPECT_TRUE(cwd.Exists("CHANGES.LST"));
    // The run rebuilt the database: the previous files are the .OLD ones.
    for (const char* name : {"paf/NAME2", "paf/INDIV2", "paf/MARR2"})
      EXPECT_EQ(data.Read(std::string(name) + ".OLD"), before.at(std::string(name) + ".DAT")) << name;
  }
}

}  // namespace
}  // namespace vorkel::testing
