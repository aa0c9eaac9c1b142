// vorkel --apply on databases in temporary directories: the same files as an editor
// session with the same edits, the faults that refuse a whole file (nothing changed),
// files of edits that are no text, the progress line and a stop before the swap.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <memory>
#include <map>
#include <functional>
#include <fstream>
#include <iterator>

#include "commands/command_run.h"
#include "platform/us_keyboard.h"
#include "support/changed_files.h"
#include "support/database_builder.h"
#include "support/demo_database.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

// The demo's first words with the rules off: 1 ackroyd, 2 Ackroyd, 3 Albert, 4 Aldanski,
// 5 allen, 6 Allen, 7 Allen, 8 Amelia, 9 Amelia, 10 Angus, 11 Ann. The same edits as a
// file and as keys of an editor session: a merge (typed as Albert's spelling), a
// deletion, a respelling, a change of letter case alone (to VORKEL.DCT) and a
// respelling to the spelling Angus had before it was respelled. By number: with the rules
// on, the words have other spellings.
const char* const kEdits =
    "# a merge, a deletion, respellings\n"
    "merge 4 3\n"
    "delete 8\n"
    "\n"
    "respell 10 Zzyzx\n"
    "respell 5   ALLEN  \r\n"
    "respell 11 Angus\n";

void EditorKeys(HeadlessConsole& con) {
  const auto at = [&](int position) {
    con.Extended(scan::kHome);
    for (int k = 1; k < position; ++k) con.Extended(scan::kDown);
  };
  const auto edit = [&](int position, const char* text) {
    at(position);
    con.Enter();
    con.Type(text);
    con.Enter();
    con.Pause(200);
  };
  edit(4, "ALBERT");
  at(8);
  con.Extended(scan::kDelete);
  con.Pause(200);
  edit(10, "Zzyzx");
  edit(5, "ALLEN");
  edit(11, "Angus");
  con.Esc();  // Proceed
  con.Pause(500);
  con.Esc();  // Proceed in the change review
}

TEST(Apply, MakesExactlyTheFilesOfAnEditorSessionWithTheSameEdits) {
  for (const bool rules : {false, true}) {
    SCOPED_TRACE(rules ? "all rules" : "no rules");
    TempDir bySession;
    const std::string sessionDb = DemoCopy(bySession);
    ProgramRun run;
    TypeDirectory(run.console, sessionDb);
    if (rules) run.console.Type("123");
    run.console.Char('0');
    run.console.Pause(1000);
    EditorKeys(run.console);
    ASSERT_EQ(run.Run().status, 0);

    TempDir byFile;
    const std::string fileDb = DemoCopy(byFile);
    byFile.Write("edits.txt", kEdits);
    std::vector<std::string> arguments{"--apply", byFile.Path() + "edits.txt", "--by-number", fileDb};
    if (rules) arguments.insert(arguments.begin() + 2, {"--rules", "first,mc,mac"});
    const CommandResult result = RunProgram(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Lines(result.out).front().starts_with("Rebuilt " + fileDb.substr(0, fileDb.size() - 1) + ": "))
        << result.out;
    EXPECT_EQ(Lines(result.out).size(), 5u);

    auto session = bySession.Snapshot();
    auto applied = byFile.Snapshot();
    applied.erase("edits.txt");
    EXPECT_EQ(applied, session);
    EXPECT_EQ(applied.count("paf/VORKEL.DCT"), 1u);
    // The .DAT and .OLD files, the dictionary and the undo record, nothing else.
    EXPECT_EQ(applied.size(), 8u);
  }
}

TEST(Apply, ReportsWhatTheEditsCameToAndShowsProgressOnlyOnATerminal) {
  // Standard error not a terminal (a file, a pipe): what the edits came to, and no
  // progress at all.
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", "respell 2 \"Ackroyd\" Albert\ndelete 4 \"Aldanski\"\n");
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.err),
            (std::vector<std::string>{
                "vorkel: " + dir.Path() + "edits.txt:1: the spelling is that of word 3, so word 2 is merged into it, "
                                          "as the name list editor does",
                "vorkel: 1 deletion, 1 merge, 0 respellings"}));

  // On a terminal one line is redrawn in place, with the percentages; --quiet leaves it out.
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "--quiet" : "terminal");
    TempDir tty;
    const std::string ttyDb = DemoCopy(tty);
    tty.Write("edits.txt", "");
    std::vector<std::string> arguments{"--apply", tty.Path() + "edits.txt", ttyDb};
    if (quiet) arguments.insert(arguments.begin(), "--quiet");
    const CommandResult inPlace = RunProgram(arguments, nullptr, true);
    EXPECT_EQ(inPlace.status, 0);
    if (quiet) {
      EXPECT_EQ(inPlace.err, "vorkel: 0 deletions, 0 merges, 0 respellings\n");
      continue;
    }
    ASSERT_NE(inPlace.err.find('\r'), std::string::npos) << inPlace.err;
    const std::string progress = inPlace.err.substr(inPlace.err.find('\r'));
    EXPECT_EQ(std::count(progress.begin(), progress.end(), '\n'), 1);
    EXPECT_NE(progress.find("\rvorkel: Establishing the new INDIV2.DAT 100%"), std::string::npos);
    EXPECT_NE(progress.find("\rvorkel: Writing the new NAME2.DAT file 100%"), std::string::npos);
    EXPECT_EQ(progress.back(), '\n');
  }
}

TEST(Apply, EndsWithWhatWasDoneAndTheCommandsThatCheckAndUndoIt) {
  // Words 1 Jones (2 uses), 2 Name, 3 Smith (2), 4 smyth (1), 5 Unused; the files in
  // lower case, as from a DOS disk, are named as they stand.
  TempDir dir;
  DatabaseBuilder builder;
  builder.words = {"NAME", "SMITH", "smyth", "Jones", "UNUSED"};
  builder.individuals = {PersonWith({2, 3, 4}), PersonWith({2}, 'D')};
  builder.marriages = {CoupleWith({4, 2})};
  const std::string upper = builder.WriteTo(dir);
  // A sound tree (NAME -> Jones, smyth; smyth -> SMITH, UNUSED), so that --undo takes it back.
  dir.Write("paf/NAME2.DAT", NameHeader(5) + Entry(4, "NAME", 3) + Entry(0, "SMITH", 0) + Entry(2, "smyth", 5) +
                                 Entry(0, "Jones", 0) + Entry(0, "UNUSED", 0));
  const std::string original = dir.Read("paf/NAME2.DAT");
  for (const auto& [from, to] : {std::pair{"NAME2.DAT", "name2.dat"}, std::pair{"INDIV2.DAT", "indiv2.dat"},
                                  std::pair{"MARR2.DAT", "marr2.dat"}})
    std::filesystem::rename(upper + from, upper + to);
  const std::string db = upper.substr(0, upper.size() - 1);  // given without its "/"
  dir.Write("edits.txt", "merge 4 \"smyth\" 3 \"Smith\"\nrespell 1 \"Jones\" JONES\n");
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{
                                   "Rebuilt " + db + ": 3 words (5 before), 2 individuals, 1 marriage.",
                                   "1 spelling added to VORKEL.DCT, so that later runs keep its letter case.",
                                   "The previous files are kept beside them as name2.old, indiv2.old and marr2.old.",
                                   "To check the new files:        vorkel --check " + db,
                                   "To put the previous ones back: vorkel --undo " + db,
                               }));
  // Nothing of the screens' closing text, which names tools and files of another system.
  for (const char* foreign : {"FRCHK", "DOS", ".DOC", "VORKELxx"}) {
    EXPECT_EQ(result.out.find(foreign), std::string::npos) << foreign;
    EXPECT_EQ(result.err.find(foreign), std::string::npos) << foreign;
  }
  // The commands do what the lines say.
  EXPECT_EQ(RunProgram({"--check", db}).status, 0);
  const auto rebuilt = dir.Read("paf/name2.dat");
  EXPECT_EQ(RunProgram({"--undo", db}).status, 0);
  EXPECT_EQ(dir.Read("paf/name2.dat"), original);
  EXPECT_EQ(dir.Read("paf/name2.old"), rebuilt);

  // Without changes of letter case, the same lines without VORKEL.DCT's.
  dir.Write("none.txt", "");
  const CommandResult again = RunProgram({"--apply", dir.Path() + "none.txt", db + "/"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Lines(again.out).front(), "Rebuilt " + db + ": 4 words (5 before), 2 individuals, 1 marriage.");
  EXPECT_EQ(Lines(again.out).size(), 4u);
}

// Respelled to the very spelling it has, a word is left as it is: no respelling, no
// line for VORKEL.DCT. A change of letter case alone is one.
TEST(Apply, ARespellingToTheSpellingAWordHasChangesNothing) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", "respell 3 \"Albert\" Albert\nrespell 10 \"Angus\" ANGUS\n");
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", db});
  EXPECT_EQ(result.status, 0) << result.err;
  std::vector<std::string> err = Lines(result.err);
  err.resize(2);
  EXPECT_EQ(err, (std::vector<std::string>{
                "vorkel: " + dir.Path() + "edits.txt:1: word 3 has that spelling already; the line changes nothing",
                "vorkel: 0 deletions, 0 merges, 1 respelling"}));
  EXPECT_EQ(dir.Read("paf/VORKEL.DCT"), "ANGUS\r\n");
}

TEST(Apply, WordsSpelledExactlyAlikeAreMergedByNumber) {
  // SMITH and Smith both read Smith with the rules off: Edit Name cannot tell them apart.
  TempDir dir;
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "Smith", "Jones"};
  db.individuals = {PersonWith({2, 3, 3, 4})};
  const std::string path = db.WriteTo(dir);
  ASSERT_EQ(Lines(RunProgram({"--list", path}).out),
            (std::vector<std::string>{"number\tcount\tspelling", "1\t1\tJones", "2\t0\tName", "3\t2\tSmith",
                                      "4\t1\tSmith"}));
  dir.Write("edits.txt", "merge 4 \"Smith\" 3 \"Smith\"\n");
  EXPECT_EQ(RunProgram({"--apply", dir.Path() + "edits.txt", path}).status, 0);
  EXPECT_EQ(Lines(RunProgram({"--list", path}).out),
            (std::vector<std::string>{"number\tcount\tspelling", "1\t1\tJones", "2\t0\tName", "3\t3\tSmith"}));
  EXPECT_EQ(RunProgram({"--check", path}).status, 0);
}

TEST(Apply, ANumberPastTheLargestIsNamedAsWritten) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  const std::string thirtyDigits = "123456789012345678901234567890";
  // Each line, and the number its refusal names ("" for a line that is sound).
  const std::pair<std::string, std::string> lines[] = {
      {"delete 9223372036854775807", "9223372036854775807"},  // 2^63 - 1
      {"delete 9223372036854775808", "9223372036854775808"},  // 2^63
      {"delete 18446744073709551616", "18446744073709551616"},  // 2^64
      {"delete " + thirtyDigits, thirtyDigits},
      {"merge 3 0018446744073709551616", "18446744073709551616"},
      {"delete 000000000000000000000000000004", ""},  // word 4, in 30 digits
  };
  std::string edits;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < std::size(lines); ++i) {
    edits += lines[i].first + "\n";
    if (!lines[i].second.empty())
      expected.push_back("vorkel: " + dir.Path() + "edits.txt:" + std::to_string(i + 1) + ": there is no word " +
                         lines[i].second + "; the list has 480 words");
  }
  expected.push_back("vorkel: the file of edits is refused (5 faults)");
  expected.push_back("vorkel: nothing has been changed");
  dir.Write("edits.txt", edits);
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", "--by-number", db});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Lines(result.err), expected);
}

TEST(Apply, EveryFaultyLineIsNamedAndTheWholeFileRefused) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  // Each line of the file, and what is said about it (nothing for a line that is sound).
  const std::pair<const char*, const char*> lines[] = {
      {"delete 0", "there is no word 0; the list has 480 words"},
      {"delete 481", "there is no word 481; the list has 480 words"},
      {"merge 3 3", "merges word 3 into itself"},
      {"merge 6 2", "merges into word 2 \"Ackroyd\", which line 5 merges into word 3"},
      {"merge 2 3", "merges into word 3 \"Albert\", which line 6 deletes"},
      {"delete 3", ""},
      {"merge 20 21", ""},
      {"merge 21 20", "cannot merge into word 20 \"Argyll\": line 7 merges it into word 21, so the merges would go "
                      "round in a loop"},
      {"respell 22 Abcdefghijklmnopq", "the spelling has 17 characters; a word holds at most 16"},
      {"respell 23 \xE2\x9C\x93 tick", "'\xE2\x9C\x93' is not a character of code page 437, which the database holds"},
      {"delete 24", ""},
      {"respell 24 Twice", "word 24 is edited by line 11 already"},
      {"remove 25", "'remove' is not an edit (delete, merge or respell)"},
      {"delete", "delete needs the number of a word"},
      {"delete 26 27", "delete takes one number and its spelling, not more"},
      {"merge 28", "merge needs the number of the word to merge into"},
      {"merge x 2", "'x' is not the number of a word"},
      {"respell 29", "respell needs the new spelling after the number"},
      {"  delete 30  ", ""},
      {"respell 31 M\xC3\xBCller", ""},  // code page 437 has the u with two dots
  };
  const FaultyEdits edits = EditsWithFaults(lines, dir.Path() + "edits.txt");
  const std::vector<std::string>& expected = edits.refusal;
  ASSERT_EQ(expected.size(), 15u + 2u);
  dir.Write("edits.txt", edits.text);
  const auto before = dir.Snapshot();
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", "--by-number", db});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Lines(result.err), expected);
  EXPECT_EQ(dir.Snapshot(), before);
}

TEST(Apply, TheRootWordAndWordsNobodyUses) {
  TempDir dir;
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "UNUSED", "Jones"};
  db.individuals = {PersonWith({2, 4})};
  const std::string path = db.WriteTo(dir);
  // 1 Jones (1), 2 Name (0), 3 Smith (1), 4 Unused (0). NAME, used by nobody here, can
  // take no merge either, though the rebuild keeps it.
  dir.Write("edits.txt",
            "delete 2 \"Name\"\nmerge 3 \"Smith\" 4 \"Unused\"\nrespell 1 \"Jones\" unused\nrespell 3 \"Smith\" NAME\n"
            "merge 1 \"Jones\" 2 \"Name\"\n");
  const auto before = dir.Snapshot();
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", path});
  const std::string file = "vorkel: " + dir.Path() + "edits.txt:";
  EXPECT_EQ(Lines(result.err),
            (std::vector<std::string>{
                file + "1: word 2 is the root word \"Name\", which the database needs as it is",
                file + "2: cannot merge into word 4 \"Unused\": nobody uses it, so the rebuild drops it",
                file + "3: the spelling is that of word 4 \"Unused\": nobody uses it, so the rebuild drops it; the name "
                       "list editor refuses to merge into it",
                file + "4: the spelling is that of word 2 \"Name\", the root word: nobody uses it, and a merge goes "
                       "only to a word in use; the name list editor refuses to merge into it",
                file + "5: cannot merge into word 2 \"Name\", the root word: nobody uses it, and a merge goes only to "
                       "a word in use",
                "vorkel: the file of edits is refused (5 faults)",
                "vorkel: nothing has been changed"}));
  EXPECT_EQ(dir.Snapshot(), before);
  EXPECT_EQ(result.status, 1);
}

TEST(Apply, AFileOfEditsThatIsNoTextIsRefused) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("binary", std::string("delete 4\n\0\x01\x02", 12));
  dir.Write("latin1", "respell 4 M\xFCller\n");
  {
    std::ofstream huge(dir.Path() + "huge", std::ios::binary);
    huge.seekp(16 * 1024 * 1024);
    huge.put('\n');
  }
  dir.MakeDirectory("folder");
  const auto before = dir.Snapshot();
  const std::pair<const char*, std::string> cases[] = {
      {"binary", "is a binary file, not a text file of edits"},
      {"latin1", "is not UTF-8 text (line 1); save it as UTF-8 or ASCII"},
      {"huge", "is too large for a file of edits (16777217 bytes; at most 16777216)"},
      {"folder", "is a directory, not a file of edits"},
      {"missing", "cannot read"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    const CommandResult result = RunProgram({"--apply", dir.Path() + name, db});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(Lines(result.err).front().find(message), std::string::npos) << result.err;
    EXPECT_EQ(Lines(result.err).back(), "vorkel: nothing has been changed");
  }
  EXPECT_EQ(dir.Snapshot(), before);
}

// A stop asked for at each moment the command asks (before the rebuild, before each of
// its phases, before the first rename) ends it with 128 + the signal, the .NEW files
// written so far deleted and named, and the directory as it was.
TEST(Apply, AStopAskedForAtAnyMomentBeforeTheSwapChangesNothing) {
  const auto run = [](TempDir& dir, std::function<int()> pendingStop) {
    const std::string db = DemoCopy(dir);
    dir.Write("edits.txt", "delete 4 \"Aldanski\"\n");
    return RunProgram({"--apply", dir.Path() + "edits.txt", db}, nullptr, false, std::move(pendingStop));
  };
  int asks = 0;
  TempDir reference;
  ASSERT_EQ(run(reference, [&] { return ++asks, 0; }).status, 0);
  ASSERT_GE(asks, 10);

  // The .NEW files there are by the last phase announced before the stop.
  const std::map<std::string, std::string> deletedAfter = {
      {"Establishing the new INDIV2.DAT", "The new file INDIV2.NEW has been deleted."},
      {"Establishing the new MARR2.DAT", "The new files INDIV2.NEW and MARR2.NEW have been deleted."},
      {"Clearing names no longer required", "The new files INDIV2.NEW and MARR2.NEW have been deleted."},
      {"Alphabetizing the names", "The new files INDIV2.NEW and MARR2.NEW have been deleted."},
      {"Developing new left and right links", "The new files INDIV2.NEW and MARR2.NEW have been deleted."},
      {"Writing the new NAME2.DAT file", "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted."},
  };
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int stopAt = 1; stopAt <= asks; ++stopAt) {
    const int signal = signals[stopAt % 3];
    SCOPED_TRACE("stop at ask " + std::to_string(stopAt) + " of " + std::to_string(asks));
    TempDir dir;
    int asked = 0;
    std::map<std::string, std::string> before;
    const CommandResult result = run(dir, [&] {
      if (asked == 0) before = dir.Snapshot();
      return ++asked >= stopAt ? signal : 0;
    });
    EXPECT_EQ(result.status, 128 + signal) << result.err;
    std::vector<std::string> err = Lines(result.err);
    std::string lastPhase;
    for (const std::string& line : err)
      if (deletedAfter.count(line.substr(8)) || line.find("Re-ordering") != std::string::npos) lastPhase = line.substr(8);
    const auto deleted = deletedAfter.find(lastPhase);
    std::vector<std::string> expected = {"vorkel: NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."};
    if (deleted != deletedAfter.end()) expected.insert(expected.begin(), "vorkel: " + deleted->second);
    // The first ask comes before the rebuild begins.
    if (stopAt == 1) expected = {"vorkel: interrupted (signal " + std::to_string(signal) + "); nothing has been changed"};
    ASSERT_GE(err.size(), expected.size());
    err.erase(err.begin(), err.end() - static_cast<std::ptrdiff_t>(expected.size()));
    EXPECT_EQ(err, expected) << result.err;
    EXPECT_NE(result.err.find("nterrupted (signal " + std::to_string(signal) + ")"), std::string::npos) << result.err;
    before.erase("paf/VORKEL.LCK");
    EXPECT_EQ(dir.Snapshot(), before);  // no .NEW file left, no lock file
  }
}

TEST(Apply, ADatabaseInUseOrAFailingWriteChangesNothing) {
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("edits.txt", "delete 4 \"Aldanski\"\n");
  const auto before = dir.Snapshot();
  PosixFileSystem posix;
  FaultyFileSystem held(posix);
  held.HoldLocks(77);
  const CommandResult locked = RunProgram({"--apply", dir.Path() + "edits.txt", db}, &held);
  EXPECT_EQ(locked.status, 1);
  EXPECT_EQ(Lines(locked.err).front(),
            "vorkel: the database is in use by VORKEL process 77; only one run at a time can work on it");

  FaultyFileSystem full(posix);
  full.FailPath(FileOperation::kWrite, "MARR2.NEW", "No space left on device", true);
  const CommandResult failed = RunProgram({"--apply", dir.Path() + "edits.txt", db}, &full);
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("No space left on device"), std::string::npos) << failed.err;
  EXPECT_EQ(Lines(failed.err).back(), "vorkel: NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.");
  EXPECT_EQ(dir.Snapshot(), before);
}

// Changes of letter case alone reach VORKEL.DCT in the order of the file, all at once
// and within the swap: the new dictionary is written once, as VORKEL.DCN, before the
// journal, and renamed over VORKEL.DCT once the three file sets are replaced, before
// the journal goes. When it cannot be written, nothing is changed.
TEST(Apply, TheDictionaryTakesAllItsLinesAtOnceWithinTheSwap) {
  const char* const edits = "respell 1 \"ackroyd\" ACKROYD\nrespell 3 \"Albert\" ALBERT\nrespell 4 \"Aldanski\" aldanski\n"
                            "respell 10 \"Angus\" ANGUS\n";
  TempDir dir;
  const std::string db = DemoCopy(dir);
  dir.Write("paf/VORKEL.DCT", "McDonald");  // a last line without its line end
  dir.Write("edits.txt", edits);
  PosixFileSystem posix;
  FaultyFileSystem counted(posix);
  const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", db}, &counted);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(dir.Read("paf/VORKEL.DCT"), "McDonald\r\nACKROYD\r\nALBERT\r\naldanski\r\nANGUS\r\n");
  EXPECT_FALSE(dir.Exists("paf/VORKEL.DCN"));
  const std::vector<std::string>& log = counted.Log();
  const auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
  EXPECT_EQ(std::count(log.begin(), log.end(), "write VORKEL.DCN"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "write VORKEL.DCT"), 0);
  EXPECT_LT(at("write VORKEL.DCN"), at("write VORKEL.SWP"));
  EXPECT_LT(at("rename MARR2.NEW MARR2.DAT"), at("rename VORKEL.DCN VORKEL.DCT"));
  EXPECT_LT(at("rename VORKEL.DCN VORKEL.DCT"), at("remove VORKEL.SWP"));

  TempDir full;
  const std::string fullDb = DemoCopy(full);
  full.Write("paf/VORKEL.DCT", "McDonald\r\n");
  full.Write("edits.txt", edits);
  const auto before = full.Snapshot();
  FaultyFileSystem failing(posix);
  failing.FailPath(FileOperation::kWrite, "/VORKEL.DCN", "No space left on device", true);
  const CommandResult failed = RunProgram({"--apply", full.Path() + "edits.txt", fullDb}, &failing);
  EXPECT_EQ(failed.status, 1);
  const std::vector<std::string> err = Lines(failed.err);
  EXPECT_NE(std::find(err.begin(), err.end(),
                      "vorkel: The new dictionary VORKEL.DCN cannot be written to disk: No space left on device."),
            err.end())
      << failed.err;
  EXPECT_EQ(err.back(), "vorkel: NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.");
  EXPECT_EQ(full.Snapshot(), before);
}

// A database file another program changes while --apply rebuilds: wherever the change
// is seen (by the rewrite's checksum when the file's times stand still, or by its change
// time at the swap), the command names it, says what to do, and leaves the database as
// the other program left it, with no new file of its own.
TEST(Apply, ADatabaseFileChangedWhileItRebuildsIsNamedAndNothingIsReplaced) {
  // Changes a file just before the n-th opening for reading of `reading`, or just before
  // `writing` is created.
  class Meddling : public TimesStandStill {
   public:
    Meddling(FileSystem& inner, bool timesStandStill) : TimesStandStill(inner), still_(timesStandStill) {}
    std::function<void()> change;
    std::string reading, writing;
    int nth = 0;
    std::optional<FileStamp> StampOf(const std::string& path) override {
      return still_ ? TimesStandStill::StampOf(path) : FaultyFileSystem::StampOf(path);
    }
    std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override {
      if (!reading.empty() && path.ends_with(reading) && ++opened_ == nth) change();
      return TimesStandStill::OpenForReading(path, error);
    }
    std::unique_ptr<FileWriter> CreateForWriting(const std::string& path, std::string& error) override {
      if (!writing.empty() && path.ends_with(writing)) change();
      return TimesStandStill::CreateForWriting(path, error);
    }

   private:
    bool still_;
    int opened_ = 0;
  };
  struct Case {
    const char* name;
    bool timesStandStill;
    const char* reading;  // the change comes before this file's second reading...
    const char* writing;  // ...or before this file is created
    const char* changed;
    const char* how;
    const char* deleted;  // the line saying which of the command's .NEW files were deleted
  };
  const Case cases[] = {
      {"read again by the rewrite, times standing still", true, "/INDIV2.DAT", "", "INDIV2.DAT",
       "its content is not the same.", "The new file INDIV2.NEW has been deleted."},
      {"written to while NAME2.NEW is written", false, "", "/NAME2.NEW", "MARR2.DAT", "it has been written to.",
       "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string db = DemoCopy(dir);
    dir.Write("edits.txt", "delete 4 \"Aldanski\"\n");
    PosixFileSystem posix;
    Meddling meddling(posix, c.timesStandStill);
    meddling.reading = c.reading;
    meddling.writing = c.writing;
    meddling.nth = 2;
    // The directory without the lock file, which only the run's own end removes.
    const auto files = [&] {
      std::map<std::string, std::string> snapshot = dir.Snapshot();
      snapshot.erase("paf/VORKEL.LCK");
      return snapshot;
    };
    std::map<std::string, std::string> expected;
    meddling.change = [&] {
      ChangeByteKeepingTime(db + c.changed, 100);
      expected = files();
      for (const char* stem : {"paf/NAME2", "paf/INDIV2", "paf/MARR2"}) expected.erase(std::string(stem) + ".NEW");
    };
    const CommandResult result = RunProgram({"--apply", dir.Path() + "edits.txt", db}, &meddling);
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> err = Lines(result.err);
    ASSERT_GE(err.size(), 4u) << result.err;
    err.erase(err.begin(), err.end() - 4);
    EXPECT_EQ(err, (std::vector<std::string>{"vorkel: " + db + c.changed + " has changed since it was loaded: " + c.how,
                                             "vorkel: Run the command again on the database as it is now.",
                                             "vorkel: " + std::string(c.deleted),
                                             "vorkel: NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."}));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dir.Snapshot(), expected);  // no new file left, the change kept
  }
}

}  // namespace
}  // namespace vorkel::testing
