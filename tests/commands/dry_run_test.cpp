// vorkel --apply --dry-run: what --apply checks, then the plan in place of the rebuild.
// The directory is left byte for byte, no file is written or locked, an interrupted swap
// is not touched, and the plan says what --apply then does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/command_run.h"
#include "support/database_builder.h"
#include "support/demo_database.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

// The README's edits, with a deletion of a word nobody uses and a respelling to the
// spelling a word has already.
const char* const kEdits =
    "merge 1 \"ackroyd\" 2 \"Ackroyd\"\n"
    "merge 5 \"allen\" 7 \"Allen\"\n"
    "merge 6 \"Allen\" 7 \"Allen\"\n"
    "merge 276 \"Mcdonald\" 277 \"Mcdonald\"\n"
    "respell 277 \"Mcdonald\" McDonald\n"
    "delete 4 \"Aldanski\"\n"
    "respell 3 \"Albert\" Albert\n"
    "respell 10 \"Angus\" Angie\n"
    "respell 8 \"Amelia\" Ann\n";

TEST(DryRun, ListsThePlanChangesNothingAndApplyThenDoesWhatItSaid) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", kEdits);
  const auto before = dir.Snapshot();
  PosixFileSystem posix;
  FaultyFileSystem watched(posix);
  watched.HoldLocks(77);  // --apply would stop here; a dry run takes no lock
  const CommandResult dry = RunProgram({"--apply", dir.Path() + "edits.txt", "--dry-run", db}, &watched);
  EXPECT_EQ(dry.status, 0) << dry.err;
  const std::string file = dir.Path() + "edits.txt:";
  EXPECT_EQ(Lines(dry.err),
            (std::vector<std::string>{
                "vorkel: " + file + "9: the spelling is that of word 11, so word 8 is merged into it, as the name list "
                                    "editor does",
                "vorkel: " + file + "7: word 3 has that spelling already; the line changes nothing",
                "vorkel: 1 deletion, 5 merges, 2 respellings"}));
  EXPECT_EQ(Lines(dry.out),
            (std::vector<std::string>{
                file + "1: word 1 \"ackroyd\" (3 uses) replaced by word 2 \"Ackroyd\" (6 uses)",
                file + "2: word 5 \"allen\" (5 uses) replaced by word 7 \"Allen\" (6 uses)",
                file + "3: word 6 \"Allen\" (2 uses) replaced by word 7 \"Allen\" (6 uses)",
                file + "4: word 276 \"Mcdonald\" (2 uses) replaced by word 277 \"Mcdonald\" (5 uses)",
                file + "5: word 277 \"Mcdonald\" (5 uses) respelled \"McDonald\" (letter case alone: added to "
                       "VORKEL.DCT)",
                file + "6: word 4 \"Aldanski\" (4 uses) to be deleted",
                file + "7: word 3 \"Albert\" (15 uses) has that spelling already: nothing to do",
                file + "8: word 10 \"Angus\" (14 uses) respelled \"Angie\"",
                file + "9: word 8 \"Amelia\" (11 uses) replaced by word 11 \"Ann\" (13 uses)",
                "The rebuild would also drop 3 words that nobody uses.",
                "27 references would name another word or no name.",
                "Nothing has been changed (a dry run)."}));
  EXPECT_EQ(watched.MutatingCalls(), 0) << ::testing::PrintToString(watched.Log());
  EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");

  // --apply makes those edits: 480 words less the 6 deleted or merged and the 3 unused.
  const std::vector<std::string> listBefore = Lines(RunProgram({"--list", db}).out);
  ASSERT_EQ(listBefore.size(), 481u);
  const CommandResult applied = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(Lines(applied.err).front(), Lines(dry.err).front());
  EXPECT_EQ(Lines(RunProgram({"--list", db}).out).size(), 481u - 6 - 3);
  EXPECT_EQ(dir.Read("paf/VORKEL.DCT"), "McDonald\r\n");  // not Albert
}

TEST(DryRun, SaysWhatApplyWouldRefuseWithTheSameLinesAndStatus) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", "delete 4 \"Aldanski\"\nmerge 3 \"Albert\" 3 \"Albert\"\ndelete 5\n");
  const auto before = dir.Snapshot();
  const CommandResult dry = RunProgram({"--apply", dir.Path() + "edits.txt", "--dry-run", db});
  const CommandResult applied = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(applied.status, 1);
  EXPECT_EQ(dry.err, applied.err);
  EXPECT_EQ(dry.out, "");
  EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");

  // A file of edits that cannot be read, a directory without a database.
  EXPECT_EQ(RunProgram({"--apply", dir.Path() + "missing.txt", "--dry-run", db}).status, 1);
  EXPECT_EQ(RunProgram({"--apply", dir.Path() + "edits.txt", "--dry-run", dir.Path()}).status, 1);
  EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");
}

// --apply first finishes or undoes an interrupted swap, which writes; a dry run refuses
// the directory instead and leaves the journal and the files as they are.
TEST(DryRun, RefusesADirectoryWithAnInterruptedSwapAndLeavesItAlone) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", "delete 4 \"Aldanski\"\n");
  dir.Write("paf/VORKEL.SWP", "not a journal\n");
  dir.Write("paf/NAME2.NEW", "left by the run that was stopped");
  const auto before = dir.Snapshot();
  const CommandResult dry = RunProgram({"--apply", dir.Path() + "edits.txt", "--dry-run", db});
  EXPECT_EQ(dry.status, 1);
  EXPECT_EQ(Lines(dry.err),
            (std::vector<std::string>{
                "vorkel: " + db + "VORKEL.SWP shows that a replacement of the database files was interrupted;",
                "vorkel: --apply would finish or undo it first, which a dry run does not do",
                "vorkel: nothing has been changed"}));
  EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");
}

}  // namespace
}  // namespace vorkel::testing
