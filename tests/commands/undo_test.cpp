// vorkel --undo: the previous generation and the current one exchanged through the
// rebuild's swap, twice giving back the rebuilt files byte for byte; every refusal
// leaves the directory exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include "commands/command_run.h"
#include "commands/limited_run.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// The contents are keyed by the stem without its extension, so the map of the .DAT files can be
// compared directly with that of the .OLD files.
std::map<std::string, std::string> Database(const TempDir& dir, const char* extension) {
  std::map<std::string, std::string> files;
  for (const char* stem : {"NAME2", "INDIV2", "MARR2"})
    files[stem] = dir.Read(std::string("paf/") + stem + extension);
  return files;
}

// A database rebuilt by an interactive run without edits: the .DAT files the rebuilt
// ones, the .OLD files the originals.
struct Rebuilt {
  TempDir dir;
  std::string db;
  // The database is written first, then its name file is replaced by one with a tree laid out by
  // hand, and only then does the interactive run rebuild it. That run creates the .OLD files which
  // --undo needs.
  Rebuilt() {
    DatabaseBuilder builder;
    builder.words = {"NAME", "SMITH", "smyth", "Jones", "UNUSED"};
    builder.individuals = {PersonWith({2, 3, 4}), PersonWith({2}, 'D')};
    builder.marriages = {CoupleWith({4, 2})};
    db = builder.WriteTo(dir);
    // A sound tree: NAME -> Jones, smyth; smyth -> SMITH, UNUSED.
    dir.Write("paf/NAME2.DAT", NameHeader(5) + Entry(4, "NAME", 3) + Entry(0, "SMITH", 0) + Entry(2, "smyth", 5) +
                                   Entry(0, "Jones", 0) + Entry(0, "UNUSED", 0));
    ProgramRun run;
    TypeDirectory(run.console, db);
    run.console.Char('0');
    ProceedFromEditor(run.console);
    // An ASSERT cannot stand in a constructor, since it returns from the function; a failed run is
    // recorded and the test goes on.
    EXPECT_EQ(run.Run().status, 0);
  }
};

std::vector<std::string> Files(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : dir.Snapshot()) names.push_back(name);
  return names;
}

TEST(Undo, TwiceGivesBackTheRebuiltFilesByteForByte) {
  Rebuilt r;
  const auto rebuilt = Database(r.dir, ".DAT");
  const auto original = Database(r.dir, ".OLD");
  ASSERT_NE(rebuilt, original);

  const CommandResult undo = RunProgram({"--undo", r.db});
  EXPECT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(undo.err, "");
  const std::string db = r.db.substr(0, r.db.size() - 1);
  EXPECT_EQ(Lines(undo.out), (std::vector<std::string>{
                                 "Put the previous files back in " + db + ": 5 words, 2 individuals, 1 marriage.",
                                 "The files they replaced are kept beside them as NAME2.OLD, INDIV2.OLD and MARR2.OLD.",
                                 "To check these files:          vorkel --check " + db,
                                 "To put the others back:        vorkel --undo " + db,
                             }));
  EXPECT_EQ(Database(r.dir, ".DAT"), original);
  EXPECT_EQ(Database(r.dir, ".OLD"), rebuilt);
  // No .NEW, .PRV, journal or lock file is left behind; the undo record is the undo's own.
  EXPECT_EQ(Files(r.dir), (std::vector<std::string>{"paf/INDIV2.DAT", "paf/INDIV2.OLD", "paf/MARR2.DAT",
                                                    "paf/MARR2.OLD", "paf/NAME2.DAT", "paf/NAME2.OLD",
                                                    "paf/VORKEL.UND"}));

  EXPECT_EQ(RunProgram({"--undo", r.db}).status, 0);
  EXPECT_EQ(Database(r.dir, ".DAT"), rebuilt);
  EXPECT_EQ(Database(r.dir, ".OLD"), original);
}

TEST(Undo, RefusedWithNothingChanged) {
  struct Case {
    const char* what;
    std::function<void(Rebuilt&)> prepare;
    std::string message;  // the first line on standard error
  };
  const Case cases[] = {
      {"an .OLD file missing", [](Rebuilt& r) { std::remove((r.dir.Path() + "paf/MARR2.OLD").c_str()); },
       "vorkel: cannot undo: {db} has no file MARR2.OLD"},
      {"a problem in the .OLD files",
       [](Rebuilt& r) {
         std::string old = r.dir.Read("paf/INDIV2.OLD");
         old[92] = 9;  // individual 1's first name number: past the last of 5 words
         r.dir.Write("paf/INDIV2.OLD", old);
       },
       "vorkel: cannot undo: the previous generation has 1 problem (by vorkel --check):"},
      {"not a database", [](Rebuilt& r) { r.db = r.dir.MakeDirectory("empty"); }, "vorkel: {db} has no file NAME2.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rebuilt r;
    c.prepare(r);
    const auto before = r.dir.Snapshot();
    const CommandResult result = RunProgram({"--undo", r.db});
    EXPECT_EQ(result.status, 1);
    std::string expected = c.message;
    if (const auto at = expected.find("{db}"); at != std::string::npos) expected.replace(at, 4, r.db);
    EXPECT_EQ(Lines(result.err).front(), expected);
    EXPECT_EQ(Lines(result.err).back(), "vorkel: nothing has been changed");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(r.dir.Snapshot(), before);
  }
  // The problem itself is shown too.
  Rebuilt r;
  std::string old = r.dir.Read("paf/INDIV2.OLD");
  old[92] = 9;
  r.dir.Write("paf/INDIV2.OLD", old);
  EXPECT_EQ(Lines(RunProgram({"--undo", r.db}).err)[1],
            "vorkel: problem: INDIV2.OLD record 2 (individual 1): the name number 9 in columns 1-2 points past the "
            "last name, 5");
}

TEST(Undo, AnOldHeaderCountingMoreThanTheProgramCountsIsRefusedBeforeAnythingIsWritten) {
  for (const auto& [file, count, length] : {std::tuple{"INDIV2.OLD", 2'147'483'653LL, 92},
                                            std::tuple{"MARR2.OLD", 4'294'967'297LL, 28}}) {
    SCOPED_TRACE(file);
    Rebuilt r;
    // As long as the header says, all but the header a hole that takes no room on the disk.
    const std::string path = r.dir.Path() + "paf/" + file;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << HeaderRecord(count, static_cast<std::size_t>(length));
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(count + 1) * static_cast<std::uintmax_t>(length));
    const auto database = Database(r.dir, ".DAT");
    const CommandResult result = RunProgram({"--undo", r.db});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(Lines(result.err),
              (std::vector<std::string>{
                  "vorkel: cannot undo: the previous generation has 1 problem (by vorkel --check):",
                  "vorkel: problem: " + std::string(file) + " record 1: the header counts " + std::to_string(count) +
                      " entries; VORKEL can count at most 2147483647, so they are not checked",
                  "vorkel: The undo record VORKEL.UND names other files: " + std::string(file) +
                      " is not the file it records as set aside; .OLD files from elsewhere are given back only "
                      "without problems.",
                  "vorkel: nothing has been changed"}));
    EXPECT_EQ(Database(r.dir, ".DAT"), database);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(r.dir.Path() + "paf"))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"INDIV2.DAT", "INDIV2.OLD", "MARR2.DAT", "MARR2.OLD", "NAME2.DAT",
                                               "NAME2.OLD", "VORKEL.UND"}));
  }
}

// About 20 MB in each generation's individuals and marriages, which an undo holding the
// .OLD files whole cannot have within 16 MB more address space; copied and checked in
// blocks, they fit, and the files exchanged are the ones an undo without a limit leaves.
TEST(Undo, ALargeDatabaseIsExchangedWithinASmallAddressSpace) {
  const SampleDatabase current = BuildSampleDatabase({.names = 3000, .individuals = 200'000, .marriages = 60'000});
  const SampleDatabase previous =
      BuildSampleDatabase({.names = 2900, .individuals = 190'000, .marriages = 60'000, .seed = 2});
  const auto write = [&](const TempDir& dir) {
    for (const auto& [extension, db] : {std::pair{".DAT", &current}, std::pair{".OLD", &previous}}) {
      dir.Write(std::string("paf/NAME2") + extension, db->names);
      dir.Write(std::string("paf/INDIV2") + extension, db->individuals);
      dir.Write(std::string("paf/MARR2") + extension, db->marriages);
    }
    return dir.Path() + "paf/";
  };
  TempDir free, small;
  const std::string freeDb = write(free);
  const CommandResult unlimited = RunProgram({"--undo", freeDb});
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  const std::string db = write(small);
  const std::optional<CommandResult> limited =
      RunWithAddressSpaceGrowth(16 << 20, [&] { return RunProgram({"--undo", db}); });
  ASSERT_TRUE(limited.has_value()) << "the undo did not finish within the limit";
  EXPECT_EQ(limited->status, 0);
  // The same lines, which name the directory.
  std::string out = unlimited.out;
  for (std::size_t at; (at = out.find(freeDb.substr(0, freeDb.size() - 1))) != std::string::npos;)
    out.replace(at, freeDb.size() - 1, db.substr(0, db.size() - 1));
  EXPECT_EQ(limited->out, out);
  EXPECT_EQ(limited->err, unlimited.err);
  EXPECT_EQ(Database(small, ".DAT"), Database(free, ".DAT"));
  EXPECT_EQ(Database(small, ".DAT")["INDIV2"], previous.individuals);
  EXPECT_EQ(Files(small), Files(free));
}

TEST(Undo, ADatabaseInUseIsRefused) {
  Rebuilt r;
  PosixFileSystem posix;
  FaultyFileSystem fs(posix);
  // Makes the lock look held by process 4242; the number has to turn up in the message.
  fs.HoldLocks(4242);
  const auto before = r.dir.Snapshot();
  const CommandResult result = RunProgram({"--undo", r.db}, &fs);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "vorkel: the database is in use by VORKEL process 4242; only one run at a time can work on it\n"
            "vorkel: nothing has been changed\n");
  EXPECT_EQ(r.dir.Snapshot(), before);
}

TEST(Undo, AFailingRenameIsUndoneAndLeavesBothGenerationsAsTheyWere) {
  Rebuilt r;
  const auto before = r.dir.Snapshot();
  PosixFileSystem posix;
  FaultyFileSystem fs(posix);
  // The failure strikes a rename that involves MARR2.NEW, in the middle of the swap, so there are
  // earlier steps to take back.
  fs.FailPath(FileOperation::kRename, "MARR2.NEW", "No space left on device");
  const CommandResult result = RunProgram({"--undo", r.db}, &fs);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The steps already taken have been undone"), std::string::npos) << result.err;
  // Equal snapshots also mean that no .NEW file and no journal stay behind after the failure.
  EXPECT_EQ(r.dir.Snapshot(), before);
}

TEST(Undo, AnInterruptedSwapIsDealtWithFirst) {
  Rebuilt r;
  const auto original = Database(r.dir, ".OLD");
  // A journal cut short while it was written: no file had been renamed yet.
  for (const char* stem : {"NAME2", "INDIV2", "MARR2"})
    r.dir.Write(std::string("paf/") + stem + ".NEW", "left by the interrupted run");
  r.dir.Write("paf/VORKEL.SWP", "VORKEL file swap\r\n");
  const CommandResult result = RunProgram({"--undo", r.db});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.err).front(),
            "vorkel: An earlier run of VORKEL was stopped just before it began to replace the database");
  EXPECT_EQ(Database(r.dir, ".DAT"), original);
  EXPECT_FALSE(r.dir.Exists("paf/VORKEL.SWP"));
  // The interrupted run's new files went with its journal, before the undo made its own.
  EXPECT_NE(result.err.find("vorkel: That run's new files NAME2.NEW, INDIV2.NEW and MARR2.NEW have been deleted.\n"),
            std::string::npos)
      << result.err;
  for (const char* stem : {"NAME2", "INDIV2", "MARR2"}) EXPECT_FALSE(r.dir.Exists(std::string("paf/") + stem + ".NEW"));
}

}  // namespace
}  // namespace vorkel::testing
