// The commands at the system's limits: the built program under a file-size limit
// (RLIMIT_FSIZE) stops as on a full disk, with its new files deleted; a failed
// allocation anywhere ends a command with one line and the failure status, and nothing
// of the command's is left in the directory.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <new>

#include "commands/command_run.h"
#include "support/child_process.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

using Snapshot = std::map<std::string, std::string>;

// The database in dir/paf/, with a file of the user's and a dictionary beside it, and a
// file of edits in dir/ that deletes whatever word 4 is (--by-number: the database is
// rebuilt with it more than once); answers the database directory.
std::string WriteDatabase(const TempDir& dir, const DatabaseBuilder& db) {
  const std::string path = db.WriteTo(dir);
  dir.Write("paf/NOTES.TXT", "the user's own file\n");
  dir.Write("paf/VORKEL.DCT", "McDonald\r\n");
  dir.Write("edits.txt", "delete 4\n");
  dir.Write("none.txt", "# no edits: a rebuild alone\n");
  return path;
}

// The last `n` lines of a text.
std::vector<std::string> LastLines(const std::string& text, std::size_t n) {
  std::vector<std::string> lines = Lines(text);
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
  return lines;
}

TEST(Limits, TheBuiltProgramUnderAFileSizeLimitStopsWithItsNewFilesDeleted) {
  struct Case {
    const char* name;
    DatabaseBuilder db;
    bool undo;  // --undo on the database --apply rebuilt twice without a limit (its
                // previous generation one the program wrote), else --apply
    std::vector<std::string> ending;  // the last lines of standard error, after the directory
  };
  const Case cases[] = {
      {"--apply, INDIV2.NEW past the limit", ManyIndividuals(), false,
       {"The file INDIV2.NEW cannot be written: File too large.", "The new file INDIV2.NEW has been deleted.",
        "NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."}},
      {"--apply, NAME2.NEW past the limit", ManyWords(), false,
       {"The file NAME2.NEW cannot be written: File too large.",
        "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted.",
        "NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."}},
      {"--undo, INDIV2.NEW past the limit", ManyIndividuals(), true,
       {"cannot undo: cannot write {paf}INDIV2.NEW: File too large", "nothing has been changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string db = WriteDatabase(dir, c.db);
    std::vector<std::string> arguments{"--apply", dir.Path() + "edits.txt", "--by-number", db};
    if (c.undo) {
      ASSERT_EQ(RunProgram(arguments).status, 0);
      ASSERT_EQ(RunProgram({"--apply", dir.Path() + "none.txt", db}).status, 0);
      arguments = {"--undo", db};
    }
    const Snapshot before = dir.Snapshot();
    const ChildResult result = RunProgramFile(VORKEL_PROGRAM_FILE, arguments, {.fileSize = 20000, .addressSpace = {}});
    EXPECT_EQ(result.status, 1) << result.err;
    std::vector<std::string> expected;
    for (std::string line : c.ending) {
      if (const auto at = line.find("{paf}"); at != std::string::npos) line.replace(at, 5, db);
      expected.push_back("vorkel: " + line);
    }
    EXPECT_EQ(LastLines(result.err, expected.size()), expected) << result.err;
    EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");
  }
}

// A real address-space limit (RLIMIT_AS): a file of edits of 16 MiB does not fit in 16 MB.
TEST(Limits, TheBuiltProgramUnderAnAddressSpaceLimitEndsWithOneLineAndNothingLeft) {
  if (AddressSanitizerBuild()) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  TempDir dir;
  const std::string db = WriteDatabase(dir, ManyIndividuals());
  const std::string comment = "# " + std::string(78, 'x') + "\n";
  std::string edits;
  while (edits.size() + comment.size() < (std::size_t{16} << 20)) edits += comment;
  dir.Write("edits.txt", edits + "delete 4\n");
  const Snapshot before = dir.Snapshot();
  const ChildResult result = RunProgramFile(VORKEL_PROGRAM_FILE, {"--apply", dir.Path() + "edits.txt", db},
                                            {.fileSize = {}, .addressSpace = rlim_t{16} << 20});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.err, "vorkel: out of memory; nothing has been changed\n");
  EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");
}

TEST(Limits, AFailedAllocationAnywhereEndsACommandWithOneLineAndNothingLeft) {
  struct Command {
    const char* name;
    std::vector<std::string> arguments;  // "{dir}" and "{paf}" stand for the directories
    int status;
  };
  const Command commands[] = {
      {"--apply", {"--apply", "{dir}edits.txt", "--by-number", "{paf}"}, 1},
      {"--undo", {"--undo", "{paf}"}, 1},
      {"--list", {"--list", "{paf}"}, 1},
      {"--check", {"--check", "{paf}"}, kCheckUnreadable},
  };
  // The database of each run: rebuilt twice, so that --undo has a sound previous
  // generation.
  const auto prepare = [](TempDir& dir) {
    const std::string db = WriteDatabase(dir, ManyIndividuals());
    ASSERT_EQ(RunProgram({"--apply", dir.Path() + "edits.txt", "--by-number", db}).status, 0);
    ASSERT_EQ(RunProgram({"--apply", dir.Path() + "none.txt", db}).status, 0);
  };
  const auto argumentsIn = [](const TempDir& dir, std::vector<std::string> arguments) {
    for (std::string& argument : arguments) {
      if (argument.starts_with("{dir}")) argument = dir.Path() + argument.substr(5);
      if (argument == "{paf}") argument = dir.Path() + "paf/";
    }
    return arguments;
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    // A run without faults counts the calls and the questions "is a stop pending".
    TempDir reference;
    prepare(reference);
    PosixFileSystem posix;
    FaultyFileSystem counting(posix);
    int asks = 0;
    ASSERT_EQ(RunProgram(argumentsIn(reference, command.arguments), &counting, false, [&] { return ++asks, 0; }).status,
              0);

    struct Fault {
      std::string name;
      FileOperation operation = FileOperation::kRead;
      int call = 0;  // the allocation fails at this call of the operation, or ...
      int ask = 0;   // ... when the command asks for a pending stop the nth time
    };
    std::vector<Fault> faults;
    for (int n = 1; n <= counting.Calls(FileOperation::kRead); ++n)
      faults.push_back({"read " + std::to_string(n), FileOperation::kRead, n});
    for (int n = 1; n <= counting.Calls(FileOperation::kWrite); ++n)
      faults.push_back({"write " + std::to_string(n), FileOperation::kWrite, n});
    for (int n = 1; n <= asks; ++n) faults.push_back({"ask " + std::to_string(n), FileOperation::kRead, 0, n});
    for (const Fault& fault : faults) {
      SCOPED_TRACE(fault.name);
      TempDir dir;
      prepare(dir);
      const Snapshot before = dir.Snapshot();
      FaultyFileSystem fs(posix);
      if (fault.call > 0) fs.RunOutOfMemoryAt(fault.operation, fault.call);
      int asked = 0;
      const CommandResult result = RunProgram(argumentsIn(dir, command.arguments), &fs, false, [&] {
        if (++asked == fault.ask) throw std::bad_alloc();
        return 0;
      });
      EXPECT_EQ(result.status, command.status) << result.err;
      if (fault.ask > 0 && fault.ask == asks) {
        // The last question comes from the swap, once its journal is on disk: the journal
        // and the files it names stay for the next start, which undoes the swap.
        EXPECT_EQ(LastLines(result.err, 1),
                  std::vector<std::string>{"vorkel: out of memory while the database files were being replaced; "
                                           "vorkel, --apply or --undo on the directory finishes or undoes that"});
        EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()),
                  "added paf/INDIV2.NEW (92092 bytes)\nadded paf/MARR2.NEW (11228 bytes)\nadded paf/NAME2.NEW (" +
                      std::to_string(dir.Read("paf/NAME2.NEW").size()) + " bytes)\nadded paf/VORKEL.SWP (" +
                      std::to_string(dir.Read("paf/VORKEL.SWP").size()) + " bytes)\nadded paf/VORKEL.UNN (" +
                      std::to_string(dir.Read("paf/VORKEL.UNN").size()) + " bytes)\n");
        continue;
      }
      EXPECT_EQ(LastLines(result.err, 1), std::vector<std::string>{"vorkel: out of memory; nothing has been changed"})
          << result.err;
      EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");
    }
  }
}

// The changes of letter case go to VORKEL.DCT within the swap: a failed allocation as
// its new file VORKEL.DCN is written, or at the flush of the directory that follows
// (before the journal), stops --apply with nothing changed and no file of its left.
TEST(Limits, AFailedAllocationAtTheNewDictionaryChangesNothing) {
  const auto prepare = [](TempDir& dir) {
    const std::string db = WriteDatabase(dir, ManyIndividuals());
    // The number --list gives Word1 (the word WORD1 as the list shows it), respelled in
    // lower case.
    const CommandResult list = RunProgram({"--list", db});
    const std::size_t at = list.out.find("\tWord1\n");
    const std::size_t line = list.out.rfind('\n', at) + 1;
    dir.Write("case.txt",
              "respell " + list.out.substr(line, list.out.find('\t', line) - line) + " \"Word1\" word1\n");
    return db;
  };
  TempDir reference;
  const std::string referenceDb = prepare(reference);
  PosixFileSystem posix;
  FaultyFileSystem counting(posix);
  const CommandResult applied = RunProgram({"--apply", reference.Path() + "case.txt", referenceDb}, &counting);
  ASSERT_EQ(applied.status, 0) << applied.err;
  ASSERT_EQ(reference.Read("paf/VORKEL.DCT"), "McDonald\r\nword1\r\n");

  // Which write is the new dictionary's, and which flush the first after it.
  int writes = 0, flushes = 0, dictionaryWrite = 0, flushAfter = 0;
  for (const std::string& line : counting.Log()) {
    if (line.starts_with("write ")) ++writes;
    if (line == "write VORKEL.DCN") dictionaryWrite = writes;
    if (line.starts_with("flush") && ++flushes && dictionaryWrite > 0 && flushAfter == 0) flushAfter = flushes;
  }
  ASSERT_GT(dictionaryWrite, 0);
  ASSERT_GT(flushAfter, 0);
  for (const auto& [operation, n] : {std::pair{FileOperation::kWrite, dictionaryWrite},
                                     std::pair{FileOperation::kFlush, flushAfter}}) {
    SCOPED_TRACE(operation == FileOperation::kWrite ? "writing VORKEL.DCN" : "flushing after it");
    TempDir dir;
    const std::string db = prepare(dir);
    const Snapshot before = dir.Snapshot();
    FaultyFileSystem fs(posix);
    fs.RunOutOfMemoryAt(operation, n);
    const CommandResult result = RunProgram({"--apply", dir.Path() + "case.txt", db}, &fs);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(LastLines(result.err, 1), std::vector<std::string>{"vorkel: out of memory; nothing has been changed"});
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

}  // namespace
}  // namespace vorkel::testing
