// vorkel --check on databases written into temporary directories: the report line for
// line, the exit status, and the directory left exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "commands/command_run.h"
#include "commands/database_check.h"
#include "commands/limited_run.h"
#include "support/database_builder.h"
#include "support/memory_file_system.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

// A sound database: the tree (in the order a rebuild writes) is
//   NAME(1) -> Jones(3), Smith(2);  Jones(3) -> Brown(5), Jones(6);  Smith(2) -> -, SMITH(4);
//   SMITH(4) -> -, Zed(7)
// Jones is given twice, Smith and SMITH differ in case only; 6 and 7 are used by nobody
// (7 only by a record with the D mark), and the marriages file has one record more than
// its header counts.
struct Fixture {
  // Each Entry is left link, word, right link, with 0 for no link. The position gives the number:
  // entries[i] is name i + 1, and since the header is record 1 it sits in record i + 2. So
  // entries[6], Zed, is name 7 in record 8. Inserting or reordering entries renumbers the words
  // and breaks the links and the expected messages.
  std::vector<std::string> entries{Entry(3, "NAME", 2),  Entry(0, "Smith", 4), Entry(5, "Jones", 6),
                                   Entry(0, "SMITH", 7), Entry(0, "Brown", 0),  Entry(0, "Jones", 0),
                                   Entry(0, "Zed", 0)};
  // Held apart from entries and not recomputed from them, so a case can make the stated count
  // disagree with what the file holds.
  std::string nameHeader = NameHeader(7);
  DatabaseBuilder references;
  std::string marriagesTail;
  // Applied to the individuals file's bytes as they are written.
  std::function<std::string(const std::string&)> individualsBytes = [](const std::string& b) { return b; };

  // The references are chosen to give notes but no problem. Number 900 is far past the last name,
  // 7, yet stays unreported because its record has the D mark; for the same reason its 7 does not
  // count as a use of Zed. Two marriages are written while the header states 1, which makes the
  // second a trailing record.
  Fixture() {
    references.individuals = {PersonWith({2, 3, 4, 5}), PersonWith({7, 900}, 'D')};
    references.marriages = {CoupleWith({1, 2}), CoupleWith({3})};
    references.marriageCount = 1;
  }
  std::string NameFile() const {
    std::string file = nameHeader;
    for (const std::string& entry : entries) file += entry;
    return file;
  }
  // Returns the directory without a closing slash, so callers that build a file path from it add
  // their own. The files live only as long as the TempDir, which must outlast the runs on the
  // returned path; the Fixture itself may be a temporary.
  std::string Write(const TempDir& dir) const {
    dir.Write("paf/NAME2.DAT", NameFile());
    dir.Write("paf/INDIV2.DAT", individualsBytes(references.IndividualFile()));
    dir.Write("paf/MARR2.DAT", references.MarriageFile() + marriagesTail);
    return dir.Path() + "paf";
  }
};

// The marriages figure is the header's count, 1, not the 2 records in the file. The 5 notes are
// the five note lines expected ahead of this one, so a change to the fixture's notes must change
// both.
const char* const kSummary =
    "NAME2.DAT 7 names, INDIV2.DAT 2 individuals, MARR2.DAT 1 marriage: 0 problems, 5 notes.";

// Notes alone leave the exit status at 0. The snapshot is taken after the fixture is written and
// before the run, so a difference at the end can come only from the check.
TEST(Check, ASoundDatabaseGetsItsNotesAndASummaryAndIsLeftAsItWas) {
  TempDir dir;
  const std::string db = Fixture().Write(dir);
  const auto before = dir.Snapshot();
  const CommandResult result = RunProgram({"--check", db});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The whole output is compared, so an extra line or a changed order fails too. Findings come in
  // file and record order, and one word can have two: name 6 is both unused and a repeat. A repeat
  // is reported at the later word and points back to the earlier one, name 6 to name 3.
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{
                "note: NAME2.DAT record 5 (name 4): \"SMITH\" differs from name 2 (\"Smith\") only in letter case",
                "note: NAME2.DAT record 7 (name 6): \"Jones\" is not used",
                "note: NAME2.DAT record 7 (name 6): \"Jones\" is spelled exactly as name 3",
                "note: NAME2.DAT record 8 (name 7): \"Zed\" is not used",
                "note: MARR2.DAT record 3 (marriage 2): 1 record follows the 1 the header counts (records 3 to 3); "
                "no reader looks at them",
                kSummary}));
  EXPECT_EQ(dir.Snapshot(), before);  // no lock file, nothing written
}

// One damage to a sound Fixture, applied before it is written, and the exact problem lines it must
// cause, in order.
struct ProblemCase {
  const char* what;
  std::function<void(Fixture&)> damage;
  std::vector<std::string> problems;
};

TEST(Check, EachKindOfProblemIsReportedWithItsFileAndRecord) {
  // Link cases follow the fixture's numbering. Zed's right link to 1 closes the path 1, 2, 4, 7,
  // 1, hence a cycle. Brown's link to 6 is met first because name 3's left side, name 5, is walked
  // before its right link; that is why the message blames name 3. Clearing SMITH's right link cuts
  // off Zed, the only word below it. For the partial record, the header and two individuals fill
  // records 1 to 3, so the 5 added bytes begin record 4, individual 3.
  const ProblemCase cases[] = {
      {"a count larger than the file", [](Fixture& f) { f.nameHeader = NameHeader(8); },
       {"problem: NAME2.DAT record 1: the header counts 8 entries, but the file holds only 7"}},
      {"a partial record",
       [](Fixture& f) { f.individualsBytes = [](const std::string& b) { return b + "12345"; }; },
       {"problem: INDIV2.DAT record 4 (individual 3): partial record: the file ends 5 bytes into it; a record takes "
        "92"}},
      {"a count that is not a number", [](Fixture& f) { f.nameHeader = " 7x" + std::string(18, ' '); },
       {"problem: NAME2.DAT record 1: the header's count (columns 2 to 11, \"7x        \") is not a number; "
        "the file holds 7 entries"}},
      {"a link out of range", [](Fixture& f) { f.entries[6] = Entry(0, "Zed", 9); },
       {"problem: NAME2.DAT record 8 (name 7): the right link 9 points past the last name, 7"}},
      {"a cycle", [](Fixture& f) { f.entries[6] = Entry(0, "Zed", 1); },
       {"problem: NAME2.DAT record 8 (name 7): its right link to name 1 makes a cycle: name 1 is above it in the tree"}},
      {"a word linked to itself", [](Fixture& f) { f.entries[6] = Entry(7, "Zed", 0); },
       {"problem: NAME2.DAT record 8 (name 7): its left link to name 7 points to the word itself"}},
      {"a shared child", [](Fixture& f) { f.entries[4] = Entry(0, "Brown", 6); },
       {"problem: NAME2.DAT record 4 (name 3): its right link to name 6 is a second way to that word, which name 5 "
        "links to"}},
      {"an orphan", [](Fixture& f) { f.entries[3] = Entry(0, "SMITH", 0); },
       {"problem: NAME2.DAT record 8 (name 7): \"Zed\" is not reached from name 1"}},
      {"no root word", [](Fixture& f) { f.entries[0] = Entry(3, "NAMES", 2); },
       {"problem: NAME2.DAT record 2 (name 1): no root word: name 1 is \"NAMES\", not NAME"}},
      {"a name number past the last word", [](Fixture& f) { f.references.marriages[0] = CoupleWith({1, 0, 0, 0, 8}); },
       {"problem: MARR2.DAT record 2 (marriage 1): the name number 8 in columns 22-23 points past the last name, 7"}},
      {"an empty file", [](Fixture& f) { f.individualsBytes = [](const std::string&) { return std::string(); }; },
       {"problem: INDIV2.DAT record 1: the file is empty: it has no header record"}},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fixture and directory for each case, so that damage does not pile up from one case
    // to the next.
    Fixture fixture;
    c.damage(fixture);
    TempDir dir;
    const std::string db = fixture.Write(dir);
    const CommandResult result = RunProgram({"--check", db});
    std::vector<std::string> problems;
    // Notes are left out because damage can change them as well, for instance by making a word
    // unreachable or its uses unknown.
    for (const std::string& line : Lines(result.out))
      if (line.starts_with("problem: ")) problems.push_back(line);
    // Equality, not a search: one damage must not set off a second, misleading problem.
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(result.status, 1);
  }
}

// A header stating `count` entries of `length` bytes, and a file as long as it says: the
// entries are a hole, which takes no room on the disk.
void WriteSparseFile(const std::string& path, std::int64_t count, std::size_t length) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is lengthened by its path.
  std::ofstream(path, std::ios::binary) << HeaderRecord(count, length);
  // The extra 1 is the header record. The product is taken in 64 bits: 2,147,483,654 records of 92
  // bytes are 197,568,496,168 bytes, far past what 32 bits hold.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(count + 1) * length);
}

// Ties the check to the load: whatever header makes --list fail must show up in --check as a
// problem at record 1 of the same file. A new refusal in the load should get a case here.
TEST(Check, EveryHeaderTheLoadRefusesIsAProblemOfItsFile) {
  struct HeaderCase {
    const char* what;
    const char* file;
    std::function<void(const std::string& path)> write;
  };
  // The returned function keeps its own copy of the content, since it runs after this call has
  // ended. Opening the stream truncates, so the sound file is replaced, not extended.
  const auto bytes = [](std::string content) {
    return [content](const std::string& path) { std::ofstream(path, std::ios::binary) << content; };
  };
  // The two sparse cases are as long as their headers say, so only the size of the count can be at
  // fault. Cut to 32 bits, 2^32 + 1 would become 1 and 2^31 + 5 would become negative; the first
  // would pass for an ordinary count. Of the names, 65536 is one more than a two-byte number can
  // reach.
  const HeaderCase cases[] = {
      {"an empty file", "MARR2.DAT", bytes("")},
      {"a count that is not a number", "INDIV2.DAT", bytes(" -1" + std::string(89, ' '))},
      {"no digits before entries", "MARR2.DAT", bytes(std::string(56, ' '))},
      {"a file that ends inside its header", "INDIV2.DAT", bytes(" 0        ")},
      {"more names than name numbers reach", "NAME2.DAT", bytes(" 65536" + std::string(15, ' '))},
      {"a count larger than the file", "MARR2.DAT", bytes(HeaderRecord(2, 28) + std::string(28, '\0'))},
      {"2^31 + 5 individuals", "INDIV2.DAT",
       [](const std::string& path) { WriteSparseFile(path, 2'147'483'653, 92); }},
      {"2^32 + 1 marriages", "MARR2.DAT",
       [](const std::string& path) { WriteSparseFile(path, 4'294'967'297, 28); }},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string db = Fixture().Write(dir);
    c.write(db + "/" + c.file);
    // Shows first that the load really refuses this header; without that the case would prove
    // nothing about the two agreeing.
    const CommandResult list = RunProgram({"--list", db});
    ASSERT_EQ(list.status, 1) << list.out;
    const CommandResult check = RunProgram({"--check", db});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.err, "");
    // Only the start of the line is matched, because the wording differs from case to case and
    // other findings may stand beside it.
    EXPECT_NE(check.out.find("problem: " + std::string(c.file) + " record 1: "), std::string::npos) << check.out;
  }
}

// The count is 6 above the limit of 2147483647. The other two files are still checked, and the
// summary still gives the header's count. Compared with the sound database, the two "is not used"
// notes are gone, which takes 5 notes down to 3.
TEST(Check, ACountPastWhatTheProgramCountsIsReportedAndItsEntriesLeftUnread) {
  TempDir dir;
  const std::string db = Fixture().Write(dir);
  WriteSparseFile(db + "/INDIV2.DAT", 2'147'483'653, 92);
  const CommandResult result = RunProgram({"--check", db});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");
  // Without the individuals, whether a word is used is not known: no word is called unused.
  EXPECT_EQ(Lines(result.out),
            (std::vector<std::string>{
                "problem: INDIV2.DAT record 1: the header counts 2147483653 entries; VORKEL can count at most "
                "2147483647, so they are not checked",
                "note: NAME2.DAT record 5 (name 4): \"SMITH\" differs from name 2 (\"Smith\") only in letter case",
                "note: NAME2.DAT record 7 (name 6): \"Jones\" is spelled exactly as name 3",
                "note: MARR2.DAT record 3 (marriage 2): 1 record follows the 1 the header counts (records 3 to 3); "
                "no reader looks at them",
                "NAME2.DAT 7 names, INDIV2.DAT 2147483653 individuals, MARR2.DAT 1 marriage: 1 problem, 3 notes."}));
}

// About 20 MB of individuals and marriages, which a check holding the files whole cannot
// have within 16 MB more address space; read in blocks, as the load reads them, they fit.
// A few problems among them (a name number past the last word in an individual, a
// partial record at the end of the marriages) come out as they would without the limit.
TEST(Check, ALargeDatabaseIsCheckedWithinASmallAddressSpace) {
  // 200,000 individuals of 92 bytes are 18.4 MB, so that file alone is larger than the 16 MB of
  // growth allowed below. Making the sample smaller could let a check that reads whole files pass.
  SampleDatabase sample = BuildSampleDatabase({.names = 300, .individuals = 200'000, .marriages = 60'000});
  const std::size_t individual = 150'000 * 92;  // record 150,001
  sample.individuals[individual + 10] = ' ';    // no D mark
  // One more than the 300 names, written over the record's first two bytes. The mark is blanked as
  // well because references in a D record are not checked.
  sample.individuals.replace(individual, 2, U16(301));
  TempDir dir;
  dir.Write("paf/NAME2.DAT", sample.names);
  dir.Write("paf/INDIV2.DAT", sample.individuals);
  dir.Write("paf/MARR2.DAT", sample.marriages + "xyz");
  sample = {};
  const std::string db = dir.Path() + "paf/";
  const CommandResult unlimited = RunProgram({"--check", db});
  ASSERT_EQ(unlimited.status, 1);
  // Pins the size of the report, summary included, so that the comparison below is between two
  // full reports and not two empty ones.
  ASSERT_EQ(std::count(unlimited.out.begin(), unlimited.out.end(), '\n'), 42) << unlimited.out;
  // The run without a limit comes first and serves as the reference. An empty result means the
  // limited run did not finish, so it has to be ruled out before the result is read.
  const std::optional<CommandResult> limited =
      RunWithAddressSpaceGrowth(16 << 20, [&] { return RunProgram({"--check", db}); });
  ASSERT_TRUE(limited.has_value()) << "the check did not finish within the limit";
  EXPECT_EQ(limited->status, unlimited.status);
  EXPECT_EQ(limited->out, unlimited.out);
  EXPECT_EQ(limited->err, unlimited.err);
}

TEST(Check, ATreeOutOfTheRebuildsOrderIsANote) {
  // In letters-as-lower-case order "[x" comes before "Abc"; a rebuild puts it after.
  TempDir dir;
  // Abc has "[x" on its left, so the tree reads "[x", Abc. The bracket is 91, between "A" at 65
  // and "a" at 97, so the order of the two words turns on which case the letters are compared in.
  // Both words are used by the individual, which keeps unused notes out of the way.
  dir.Write("paf/NAME2.DAT", NameHeader(3) + Entry(2, "NAME", 0) + Entry(3, "Abc", 0) + Entry(0, "[x", 0));
  DatabaseBuilder references;
  references.individuals = {PersonWith({2, 3})};
  dir.Write("paf/INDIV2.DAT", references.IndividualFile());
  dir.Write("paf/MARR2.DAT", references.MarriageFile());
  const CommandResult result = RunProgram({"--check", dir.Path() + "paf/"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Lines(result.out).front(),
            "note: NAME2.DAT record 3 (name 2): the tree has \"Abc\" after name 3 (\"[x\"), where a rebuild writes it "
            "before; the tree's order differs from a rebuild's at 1 place");
}

// Status 2 is kept apart from 1: the check could not be made, as opposed to made and finding
// problems. The message goes to the error stream, and the output stays empty, without even a
// summary.
TEST(Check, FilesThatCannotBeReadEndWithStatusTwoAndAMessage) {
  TempDir dir;
  const std::string db = Fixture().Write(dir);
  const CommandResult missingDirectory = RunProgram({"--check", dir.Path() + "elsewhere"});
  EXPECT_EQ(missingDirectory.status, 2);
  EXPECT_EQ(missingDirectory.err, "vorkel: " + dir.Path() + "elsewhere/ is not a directory\n");
  EXPECT_EQ(missingDirectory.out, "");

  std::remove((dir.Path() + "paf/MARR2.DAT").c_str());
  const CommandResult missingFile = RunProgram({"--check", db});
  EXPECT_EQ(missingFile.status, 2);
  EXPECT_EQ(missingFile.err, "vorkel: " + db + "/ has no file MARR2.DAT\n");
  EXPECT_EQ(missingFile.out, "");
}

// The three data files are sound here, so the leftover swap file alone turns the status to 1. Its
// problem must come first, ahead of findings about files that may not belong together.
TEST(Check, AnInterruptedSwapIsAProblem) {
  TempDir dir;
  const std::string db = Fixture().Write(dir);
  dir.Write("paf/VORKEL.SWP", "VORKEL file swap\r\n");
  const CommandResult result = RunProgram({"--check", db});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Lines(result.out).front(),
            "problem: VORKEL.SWP: a replacement of the database files was interrupted, so they may be of two "
            "generations; vorkel, --apply or --undo on the directory finishes or undoes it first");
}

// The problems of a database held in memory, as --check words them.
std::vector<std::string> ProblemsOf(const SampleDatabase& database) {
  MemoryFileSystem fs;
  fs.Put("/db/NAME2.DAT", database.names);
  fs.Put("/db/INDIV2.DAT", database.individuals);
  fs.Put("/db/MARR2.DAT", database.marriages);
  DatabaseCheck check(fs, "/db/", {});
  std::vector<std::string> problems;
  std::string error;
  // Open has to succeed before Run, and the && keeps Run from being called otherwise. EXPECT is
  // used because ASSERT cannot return from a function that has a result; after a failure the list
  // may be empty, but the test has already failed.
  EXPECT_TRUE(check.Open(error) &&
              check.Run({[&](const CheckFinding& f) { problems.push_back(FormatFinding("problem", f)); }, {}}, error))
      << error;
  // The total the check reports must agree with the number of problems it handed out one by one.
  EXPECT_EQ(check.Report().problems, static_cast<std::int64_t>(problems.size()));
  return problems;
}

// The sizes include both ends: no names at all, and 65535, the highest two-byte name number. The
// last expectation guards the others, since a check that found nothing anywhere would pass the
// loop.
TEST(Check, EveryDatabaseTheSampleGeneratorMakesChecksClean) {
  for (const SampleOptions& options :
       {SampleOptions{.names = 0, .individuals = 0, .marriages = 0}, SampleOptions{.names = 1, .individuals = 2},
        SampleOptions{.names = 480, .individuals = 1000, .marriages = 400, .seed = 1972},
        SampleOptions{.names = 65535, .individuals = 20000, .marriages = 5000, .seed = 3}}) {
    SCOPED_TRACE(options.names);
    // Compared with an empty list instead of asking whether it is empty, so a failure prints the
    // problems.
    EXPECT_EQ(ProblemsOf(BuildSampleDatabase(options)), std::vector<std::string>{});
  }
  // With strays asked for, the damage is found.
  EXPECT_FALSE(ProblemsOf(BuildSampleDatabase({.names = 300, .individuals = 2000, .strayReferences = true})).empty());
}

}  // namespace
}  // namespace vorkel::testing
