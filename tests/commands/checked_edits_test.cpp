// Edit lines that say which word they mean: each number followed by the spelling --list
// shows for it. A file written for another list (the database rebuilt since) is refused
// whole with nothing changed; numbers alone are refused unless --by-number is given; the
// template of --list --edits is a file of edits whose lines work as they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/command_run.h"
#include "support/database_builder.h"
#include "support/demo_database.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

// The edits of the README's worked example on the demo database.
const char* const kExampleEdits =
    "# One spelling for Ackroyd and for Allen\n"
    "merge 1 \"ackroyd\" 2 \"Ackroyd\"\n"
    "merge 5 \"allen\" 7 \"Allen\"\n"
    "merge 6 \"Allen\" 7 \"Allen\"\n"
    "# Mcdonald is given twice; the capitals after Mc are kept in VORKEL.DCT\n"
    "merge 276 \"Mcdonald\" 277 \"Mcdonald\"\n"
    "respell 277 \"Mcdonald\" McDonald\n"
    "delete 4 \"Aldanski\"\n";

// The same edits by number alone.
const char* const kExampleByNumber =
    "merge 1 2\nmerge 5 7\nmerge 6 7\nmerge 276 277\nrespell 277 McDonald\ndelete 4\n";

TEST(CheckedEdits, TheSameFileAppliedAgainIsRefusedAndChangesNothing) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", kExampleEdits);
  const CommandResult first = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(dir.Read("paf/VORKEL.DCT"), "McDonald\r\n");

  // The rebuild renumbered the words: every line now names another word.
  const auto rebuilt = dir.Snapshot();
  const CommandResult second = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(second.status, 1);
  const std::string file = "vorkel: " + dir.Path() + "edits.txt:";
  EXPECT_EQ(Lines(second.err),
            (std::vector<std::string>{
                file + "2: word 1 is \"Ackroyd\" in the list, not \"ackroyd\" as the line expects",
                file + "3: word 5 is \"Amelia\" in the list, not \"allen\" as the line expects",
                file + "4: word 6 is \"Angus\" in the list, not \"Allen\" as the line expects",
                file + "6: word 276 is \"Mcleod\" in the list, not \"Mcdonald\" as the line expects",
                file + "7: word 277 is \"Mcleod\" in the list, not \"Mcdonald\" as the line expects",
                file + "8: word 4 is \"Amelia\" in the list, not \"Aldanski\" as the line expects",
                "vorkel: the file of edits is refused (6 faults)", "vorkel: nothing has been changed"}));
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(SnapshotChanges(rebuilt, dir.Snapshot()), "");  // the .OLD files of the first run too
}

TEST(CheckedEdits, NumbersAloneAreRefusedUnlessByNumberIsGiven) {
  TempDir checked, byNumber;
  const std::string checkedDb = DemoCopy(checked), byNumberDb = DemoCopy(byNumber);
  checked.Write("edits.txt", kExampleEdits);
  byNumber.Write("edits.txt", kExampleByNumber);
  const auto before = byNumber.Snapshot();
  const CommandResult refused = RunProgram({"--apply", byNumber.Path() + "edits.txt", byNumberDb});
  EXPECT_EQ(refused.status, 1);
  // Each line is shown as it would read with the spellings.
  const std::string file = "vorkel: " + byNumber.Path() + "edits.txt:";
  const auto alone = [&](int line, const std::string& checked) {
    return file + std::to_string(line) +
           ": a number alone does not say which word is meant; with the list's spellings the line reads: " + checked +
           " (or give --by-number)";
  };
  EXPECT_EQ(Lines(refused.err),
            (std::vector<std::string>{alone(1, "merge 1 \"ackroyd\" 2 \"Ackroyd\""),
                                      alone(2, "merge 5 \"allen\" 7 \"Allen\""),
                                      alone(3, "merge 6 \"Allen\" 7 \"Allen\""),
                                      alone(4, "merge 276 \"Mcdonald\" 277 \"Mcdonald\""),
                                      alone(5, "respell 277 \"Mcdonald\" McDonald"), alone(6, "delete 4 \"Aldanski\""),
                                      "vorkel: the file of edits is refused (6 faults)",
                                      "vorkel: nothing has been changed"}));
  EXPECT_EQ(SnapshotChanges(before, byNumber.Snapshot()), "");

  // With --by-number the numbers alone make the very files the checked lines make.
  const CommandResult applied = RunProgram({"--apply", byNumber.Path() + "edits.txt", "--by-number", byNumberDb});
  EXPECT_EQ(applied.status, 0) << applied.err;
  ASSERT_EQ(RunProgram({"--apply", checked.Path() + "edits.txt", checkedDb}).status, 0);
  auto byNumberFiles = byNumber.Snapshot(), checkedFiles = checked.Snapshot();
  byNumberFiles.erase("edits.txt");
  checkedFiles.erase("edits.txt");
  EXPECT_EQ(SnapshotChanges(checkedFiles, byNumberFiles), "");

  // A spelling that is given is checked all the same.
  byNumber.Write("stale.txt", "delete 4 \"Aldanski\"\n");
  const CommandResult stale = RunProgram({"--apply", byNumber.Path() + "stale.txt", "--by-number", byNumberDb});
  EXPECT_EQ(stale.status, 1);
  EXPECT_EQ(Lines(stale.err).front(), "vorkel: " + byNumber.Path() +
                                          "stale.txt:1: word 4 is \"Amelia\" in the list, not \"Aldanski\" as the line "
                                          "expects");
}

// A small database whose spellings need the quoting rules: a double quote, blanks, a #.
// By --list: 1 "Bud, 2 Jones, 3 Name, 4 O'brien, 5 Smith, 6 X #1.
std::string QuotingDatabase(const TempDir& dir) {
  DatabaseBuilder db;
  db.words = {"NAME", "\"BUD", "SMITH", "O'BRIEN", "JONES", "X #1"};
  db.individuals = {PersonWith({2, 3, 4, 5, 6}), PersonWith({3, 5})};
  return db.WriteTo(dir);
}

TEST(CheckedEdits, SpellingsAreQuotedAsInCsvAndEveryLineIsChecked) {
  TempDir dir;
  const std::string db = QuotingDatabase(dir);
  ASSERT_EQ(RunProgram({"--list", db}).out,
            "number\tcount\tspelling\n1\t1\t\"Bud\n2\t2\tJones\n3\t0\tName\n4\t1\tO'brien\n5\t2\tSmith\n6\t1\tX #1\n");
  // Each line of one file and what is said about it (nothing for a line that is sound).
  const std::pair<const char*, const char*> lines[] = {
      {"delete 5 \"Smith", "the spelling \"Smith has no closing double quote"},
      {"delete 5 \"Smith\"x", "a blank must follow the closing double quote of \"Smith\" (a double quote inside a "
                              "spelling is written twice)"},
      {"delete 5 \"smith\"", "word 5 is \"Smith\" in the list, not \"smith\" as the line expects"},
      {"delete 5 \"Smith \"", "word 5 is \"Smith\" in the list, not \"Smith \" as the line expects"},
      {"delete 1 \"\"Bud\"", "a blank must follow the closing double quote of \"\" (a double quote inside a "
                             "spelling is written twice)"},
      {"delete \"Smith\" 5", "a spelling in double quotes comes after the number of its word"},
      {"merge 4 \"O'brien\" 5", "a number alone does not say which word is meant; with the list's spellings the line "
                                "reads: merge 4 \"O'brien\" 5 \"Smith\" (or give --by-number)"},
      {"respell 6 \"X #1\"", "respell needs the new spelling after the word's spelling"},
      {"respell 4 \"O'brien\" \"O'Brien\" x", "the new spelling in double quotes ends the line"},
      {"delete 2 \"Jones\" \"Jones\"", "delete takes one number and its spelling, not more"},
      {"merge 9 \"Smith\" 5 \"Smith\"", "there is no word 9; the list has 6 words"},
      {"respell 1 \"\"\"Bud\" \"\"\"Red\"\"\"  # a comment", ""},
      {"merge 2 \"Jones\"   5 \"Smith\"\t# Jones goes to Smith", ""},
      {"respell 6 \"X #1\" X #2", ""},  // the rest is a comment: the spelling is X
      {"respell 4 \"O'brien\" # fix later", "respell needs the new spelling after the word's spelling"},
  };
  const FaultyEdits edits = EditsWithFaults(lines, dir.Path() + "edits.txt");
  const std::vector<std::string>& expected = edits.refusal;
  ASSERT_EQ(expected.size(), 12u + 2u);
  dir.Write("edits.txt", edits.text);
  const auto before = dir.Snapshot();
  const CommandResult refused = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(Lines(refused.err), expected);
  EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");

  // The sound lines alone: a spelling that begins and ends with a double quote, a merge
  // with a comment after it, and a # that only a quoted spelling can hold.
  dir.Write("sound.txt", std::string(lines[11].first) + "\n" + lines[12].first + "\nrespell 6 \"X #1\" \"X #2\"\n");
  const CommandResult applied = RunProgram({"--apply", dir.Path() + "sound.txt", db});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(RunProgram({"--list", db}).out,
            "number\tcount\tspelling\n1\t1\t\"Red\"\n2\t0\tName\n3\t1\tO'brien\n4\t4\tSmith\n5\t1\tX #2\n");
}

TEST(CheckedEdits, TheTemplateListsEveryWordAsALineThatWorksAsItIs) {
  TempDir dir;
  const std::string db = QuotingDatabase(dir);
  dir.Write("paf/VORKEL.DCT", "O'Brien\r\n");
  const CommandResult listed = RunProgram({"--list", "--edits", "--rules", "first", db});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out,
            "# Edits for vorkel --apply FILE DIRECTORY: the lines that do not start with #.\n"
            "# Words as vorkel --list shows them with --rules first (apply with it too).\n"
            "# Take the # off a line to delete its word, or change the line to\n"
            "#   merge N \"SPELLING\" M \"SPELLING\"    the uses of word N go to word M\n"
            "#   respell N \"SPELLING\" TEXT          Edit Name on word N with TEXT\n"
            "# delete 1 \"\"\"Bud\"    # 1 use\n"
            "# delete 2 \"Jones\"    # 2 uses\n"
            "# delete 3 \"Name\"     # 0 uses; the root word, kept as it is\n"
            "# delete 4 \"O'Brien\"  # 1 use\n"
            "# delete 5 \"Smith\"    # 2 uses\n"
            "# delete 6 \"X #1\"     # 1 use\n");

  // Lines taken as they stand, the # taken off: the words go, and the template of the
  // database the file was written for refuses the same lines on the rebuilt one.
  std::string edits;
  for (const std::string& line : Lines(listed.out))
    if (line.starts_with("# delete ") && line.find("\"Name\"") == std::string::npos &&
        line.find("Jones") == std::string::npos)
      edits += line.substr(2) + "\n";
  dir.Write("edits.txt", edits);
  const CommandResult applied = RunProgram({"--apply", dir.Path() + "edits.txt", "--rules", "first", db});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(RunProgram({"--list", db}).out, "number\tcount\tspelling\n1\t2\tJones\n2\t0\tName\n");
  EXPECT_EQ(RunProgram({"--apply", dir.Path() + "edits.txt", "--rules", "first", db}).status, 1);
}

}  // namespace
}  // namespace vorkel::testing
