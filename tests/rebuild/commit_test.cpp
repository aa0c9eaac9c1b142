/*
 * Runs the last steps of a rebuild on small databases in temporary directories: writing the .NEW
 * files, verifying them, swapping them in under a journal, and recovering at the next start.
 * Fixture lays down the old database and RunCommit takes it through the rewriting and the swap.
 * FaultyFileSystem logs the file operations and can fail or stop at a chosen one, so a clean run
 * first supplies the log or count, and later runs break at each numbered step. Results are judged
 * by comparing directory contents with the state before and after a clean commit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "names/name_table.h"
#include "names/record_array.h"
#include "platform/file_system.h"
#include "rebuild/name_file.h"
#include "load/run_progress.h"
#include "rebuild/rebuild_failure_print.h"
#include "rebuild/rewrite_references.h"
#include "rebuild/swap.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_recovery.h"
#include "rebuild/verify.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

namespace vorkel {
namespace {

using testing::FaultyFileSystem;
using testing::FileOperation;
using testing::HardStop;
using testing::Bytes;
using testing::Entry;
using testing::TempDir;
using Files = std::map<std::string, std::string>;

// Messages are matched by a telling part only, so their other wording can change without breaking
// the tests.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// --- verification of the new files -------------------------------------------------

std::string NameFile(const std::vector<std::string>& entries, std::int64_t headerCount = -1) {
  // The default of -1 writes the true number of entries. A count given by the caller goes in as it
  // is, so a header of 5 over four entries makes a file that disagrees with its own length.
  std::string file = BuildNameFileHeader(headerCount >= 0 ? headerCount : static_cast<std::int64_t>(entries.size()));
  for (const std::string& entry : entries) file += entry;
  return file;
}

// Entry 1 NAME, then W02 to W31 each the right link of the one before, entry 20 spelled
// A (out of order), the last linking past the end.
std::string LongChain() {
  // With right links only, the walk in order meets the entries as they are numbered. It finds W19
  // followed by A at entry 20, long before it could reach the bad link at entry 31, so the order
  // fault is the one that must be reported.
  std::vector<std::string> entries{Entry(0, "NAME", 2)};
  for (int k = 2; k <= 31; ++k) {
    // Two digits keep the text order equal to the number order: W09 sorts before W10, which W9
    // would not.
    const std::string word = k == 20 ? "A" : "W" + std::to_string(k / 10) + std::to_string(k % 10);
    entries.push_back(Entry(0, word, k == 31 ? 99 : k + 1));
  }
  return NameFile(entries);
}

// Each case changes one thing in a sound four-entry tree, or builds a small tree for one rule.
// Entry takes the left link, the word and the right link, and links count entries from 1, with 0
// for none.
TEST(VerifyNewFiles, NameFileMustBeARootedTreeInTheRebuildsOrder) {
  struct Case {
    const char* what;
    std::string file;
    const char* complaint;  // nullptr: the file is sound
  };
  // Entry 1 NAME over Adams and Smith, Zed under Smith: in order Adams NAME Smith Zed.
  const std::string name = Entry(2, "NAME", 3), adams = Entry(0, "Adams", 0), smith = Entry(0, "Smith", 4),
                    zed = Entry(0, "Zed", 0);
  std::string junk = adams;
  // Columns count from 1 and string offsets from 0, hence the - 1. Adams fills offsets 0 to 4 of
  // the field and its NUL is at 5, so offset 7 lies in the padding, which must hold nothing else.
  junk[kNameWordColumn - 1 + 7] = 'x';  // a byte after the word's NUL
  // The order is that of capitalised spellings by character code: ^ is 94 and Z is 90, so ^ABC
  // belongs right of NAME and is out of order on its left. Smith and SMITH compare equal, so
  // either may come first.
  const Case cases[] = {
      {"sound", NameFile({name, adams, smith, zed}), nullptr},
      {"root in lower case; equal capitalised spellings in either order",
       NameFile({Entry(2, "name", 3), adams, Entry(0, "Smith", 4), Entry(0, "SMITH", 0)}), nullptr},
      {"^ sorts after the letters", NameFile({Entry(2, "NAME", 3), Entry(0, "ABC", 0), Entry(0, "^ABC", 0)}),
       nullptr},
      {"^ before the letters, as the editor's order has it",
       NameFile({Entry(2, "NAME", 3), Entry(0, "^ABC", 0), Entry(0, "ZED", 0)}), "order"},
      {"a byte more than the header counts", NameFile({name, adams, smith, zed}) + "x", "bytes"},
      {"header counts an entry more", NameFile({name, adams, smith, zed}, 5), "bytes"},
      {"no words", NameFile({}), "not 1 to 65535"},
      {"entry 1 is not the root", NameFile({Entry(0, "Adams", 2), Entry(0, "NAME", 0)}), "root word"},
      {"a link past the last entry", NameFile({name, adams, Entry(0, "Smith", 5), zed}), "past the last"},
      {"an entry reached twice", NameFile({name, adams, Entry(0, "Smith", 2), zed}), "twice"},
      {"a link back to the root", NameFile({name, adams, smith, Entry(0, "Zed", 1)}), "twice"},
      {"an entry nobody links to", NameFile({name, adams, Entry(0, "Smith", 0), zed}), "entry 4 cannot be reached"},
      {"out of order", NameFile({name, Entry(0, "Zed", 0), smith, Entry(0, "Adams", 0)}), "order"},
      // The walk stops at a word out of order: a fault of the tree met after it is not the one told.
      {"out of order, then an entry nobody links to",
       NameFile({Entry(2, "NAME", 3), Entry(0, "Zed", 0), Entry(0, "Smith", 0), adams}), "order"},
      {"out of order, then a link past the last entry",
       NameFile({Entry(2, "NAME", 3), Entry(0, "Zed", 0), Entry(0, "Smith", 9)}), "order"},
      {"out of order far down a long chain that ends past the last entry", LongChain(), "entry 19 \"W19\" comes before entry 20"},
      {"bytes after the word's NUL", NameFile({name, junk, smith, zed}), "word field"},
      {"a word of 17 characters", NameFile({name, adams, smith, Entry(0, "ZEDZEDZEDZEDZEDZE", 0)}), "word field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // A sound file must pass as surely as a bad one must fail, so the expected result is whether
    // the case has no complaint.
    EXPECT_EQ(VerifyNameFileContent(c.file, error), c.complaint == nullptr) << error;
    if (c.complaint != nullptr) {
      EXPECT_TRUE(Contains(error, c.complaint)) << error;
    }
  }
}

// The name file is taken to have four words, so 0 to 4 are good references and 5 is the first bad
// one. The finding must name the column, which shows that the layout's columns are the ones
// walked.
TEST(VerifyNewFiles, ReferencesMustBeNoNameOrAWordOfTheNewNameFile) {
  testing::DatabaseBuilder db;
  // Each call replaces the builder's whole list and returns the bytes, so the cases get separate
  // files from one builder.
  const auto individuals = [&](std::initializer_list<testing::Individual> list) {
    db.individuals = list;
    return db.IndividualFile();
  };
  testing::Individual inRange, tooHigh, marked, lowerD;
  inRange.names = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4};
  tooHigh = inRange;
  tooHigh.names[23] = 5;  // column 73
  // Both records hold 999 throughout and differ only in the mark. The one marked D passes and the
  // one marked d fails, so the capital letter alone exempts an entry from the check.
  marked.names.fill(999);
  marked.mark = 'D';
  lowerD = marked;
  lowerD.mark = 'd';
  testing::Marriage marriage;
  marriage.names = {1, 2, 3, 4, 5};  // column 22 holds 5
  db.marriages = {marriage};

  struct Case {
    const char* what;
    std::string file;
    const ReferenceRecordLayout& layout;
    const char* complaint;
  };
  const Case cases[] = {
      {"sound, with a D-marked entry past the words", individuals({inRange, marked}), kIndividualLayout, nullptr},
      {"name number past the words", individuals({inRange, tooHigh}), kIndividualLayout, "column 73"},
      {"a lower-case d is no mark", individuals({lowerD}), kIndividualLayout, "name number 999"},
      {"length not matching the header", individuals({inRange}) + "x", kIndividualLayout, "bytes"},
      {"marriage past the words", db.MarriageFile(), kMarriageLayout, "column 22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The 4 is the highest name number allowed, not a count of entries in this file.
    EXPECT_EQ(VerifyReferenceFileContent(c.file, c.layout, 4, error), c.complaint == nullptr) << error;
    if (c.complaint != nullptr) {
      EXPECT_TRUE(Contains(error, c.complaint)) << error;
    }
  }
}

// The files read back in blocks: a fault anywhere in a long file is found, and so is a
// length that the header does not account for.
TEST(VerifyNewFiles, LongFilesAreCheckedToTheirLastEntry) {
  // With two words in the name file, 0 to 2 are good references. The header takes one record, so
  // 7000 individuals of 92 bytes make 7001 * 92 = 644092 bytes. One byte more gives 644093, and a
  // whole entry fewer gives 644000, the two lengths expected in the messages below.
  testing::DatabaseBuilder db;
  testing::Individual person;
  person.names = {1, 2, 0, 2, 1};
  db.individuals.assign(7000, person);
  db.marriages.assign(20000, testing::CoupleWith({2, 1}));
  const std::string name2 = NameFile({Entry(0, "NAME", 2), Entry(0, "SMITH", 0)});
  const std::string sound = db.IndividualFile();
  std::string late = sound;
  // The header record stands where entry 0 would, so entry n starts at n * 92 with no - 1. Entry
  // 6999 is the last but one, and 3 is one more than the number of words.
  WriteNameNumber(std::span<char>(late.data() + 6999 * 92, 92), 63, 3);  // entry 6999, column 63
  std::string lateMarriage = db.MarriageFile();
  // The same rule with 28-byte records: entry 19999 starts at byte 559972, one record before the
  // last.
  WriteNameNumber(std::span<char>(lateMarriage.data() + 19999 * 28, 28), 22, 7);  // entry 19999
  struct Case {
    const char* what;
    std::string individuals, marriages;
    const char* file;  // the file that fails its check, with the finding below
    const char* complaint;
  };
  const Case cases[] = {
      {"sound", sound, db.MarriageFile(), nullptr, nullptr},
      {"a reference past the words near the end", late, db.MarriageFile(), "INDIV2.NEW", "entry 6999 refers in column 63 to name number 3"},
      {"a marriage past the words at the end", sound, lateMarriage, "MARR2.NEW", "entry 19999 refers in column 22 to name number 7"},
      {"a byte more than the header counts", sound + "x", db.MarriageFile(), "INDIV2.NEW", "which take 644092 bytes, but it holds 644093 bytes"},
      {"an entry fewer", sound.substr(0, sound.size() - 92), db.MarriageFile(), "INDIV2.NEW", "but it holds 644000 bytes"},
      {"no header record", "abc", db.MarriageFile(), "INDIV2.NEW", "no complete header record (3 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own directory, so no file of the case before can influence the check.
    TempDir dir;
    dir.Write("NAME2.NEW", name2);
    dir.Write("INDIV2.NEW", c.individuals);
    dir.Write("MARR2.NEW", c.marriages);
    PosixFileSystem fs;
    SwapFailure error;
    EXPECT_EQ(VerifyNewFiles(fs, dir.Path(), error), c.complaint == nullptr) << error.reason;
    if (c.complaint != nullptr) {
      EXPECT_EQ(error.kind, SwapFailureKind::kNewFileUnsound);
      // The check covers three files, so the failure must also tell which one is at fault.
      EXPECT_EQ(error.file, c.file);
      EXPECT_TRUE(Contains(error.reason, c.complaint)) << error.reason;
    }
  }
}

// --- the commit: new files, verification, swap --------------------------------------

// A database of five words (NAME, SMYTH merged into SMITH, Adams, SMITH, the unused
// Zed), three individuals and two marriages, with the .OLD files of an earlier run.
struct Fixture {
  TempDir dir;
  std::string path;
  bool lowerCase;

  explicit Fixture(bool withOld = true, bool lower = false) : lowerCase(lower) {
    testing::DatabaseBuilder db;
    db.words = {"NAME", "SMYTH", "Adams", "SMITH", "Zed"};
    testing::Individual a, b, c;
    // The first five references cover the ways a number can change: 2 (SMYTH) becomes 3, 3 (Adams)
    // becomes 2, 4 (SMITH) becomes 3, 5 (the unused Zed) becomes 0, and 300, past the five words,
    // becomes 0 as well.
    a.names[0] = 2;
    a.names[1] = 3;
    a.names[2] = 4;
    a.names[3] = 5;
    a.names[4] = 300;
    // Marked D, so the rewriting leaves its fives alone although only three words remain. The
    // verification has to pass over such entries too, or the swap would refuse the rebuild's own
    // output.
    b.names.fill(5);
    b.mark = 'D';
    c.names.fill(1);
    db.individuals = {a, b, c};
    testing::Marriage m, n;
    // By the same renumbering this marriage becomes 3, 3, 0, 2, 1.
    m.names = {4, 2, 0, 3, 1};
    n.names.fill(5);
    n.mark = 'D';
    db.marriages = {m, n};
    dir.Write(Name("NAME2.DAT"), db.NameFile());
    dir.Write(Name("INDIV2.DAT"), db.IndividualFile());
    dir.Write(Name("MARR2.DAT"), db.MarriageFile());
    if (withOld) {
      dir.Write(Name("NAME2.OLD"), "name file of the run before");
      dir.Write(Name("INDIV2.OLD"), "individuals of the run before");
      dir.Write(Name("MARR2.OLD"), "marriages of the run before");
    }
    path = dir.Path();
  }

  std::string Name(const std::string& canonical) const {
    // Tests write names in capitals and pass them through here, so one test body serves both
    // spellings of the directory.
    std::string name = canonical;
    if (lowerCase)
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
  }

  // The database files and their .OLD files: what must be of one generation.
  Files Generation() const {
    // New files, set-aside files and the journal are left out on purpose: a failed run may leave
    // some of them, and that must not count as a change of the database.
    Files files;
    for (const auto& [name, bytes] : dir.Snapshot()) {
      const std::string upper = Upper(name);
      if (upper.ends_with(".DAT") || upper.ends_with(".OLD")) files[name] = bytes;
    }
    return files;
  }

  // Files a finished swap or recovery leaves nothing of.
  std::vector<std::string> Leftovers() const {
    // The .NEW files are not counted, because a run that fails before the swap may leave them.
    // Tests that need them gone look for them separately.
    std::vector<std::string> found;
    for (const auto& [name, bytes] : dir.Snapshot()) {
      const std::string upper = Upper(name);
      if (upper.ends_with(".PRV") || upper == "VORKEL.SWP") found.push_back(name);
    }
    return found;
  }

  static std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
  }
};

// The swap stays empty when a rewriting step fails, so a test has to look at it before reading an
// outcome. A failure within the swap is told in swap->failure and not in the first field.
struct CommitRun {
  RebuildFailure failure;  // a failure before the swap
  std::optional<SwapResult> swap;
};

// Phases 12, 13 and 17 over the fixture: new numbers 1, 3, 2, 3, 0 for the old words,
// then the kept words Adams, NAME, SMITH with their links, then the swap.
CommitRun RunCommit(FileSystem& fs, const std::string& dir) {
  SilentProgress progress;
  RecordArrayStore store;
  NameTable table(store);
  table.Create(5);
  // Old numbers start at 1, so the first element is only padding. SMYTH and SMITH both get 3,
  // which merges them, and the 0 for Zed drops it.
  const int newNumbers[] = {0, 1, 3, 2, 3, 0};
  for (int old = 1; old <= 5; ++old) {
    NameRecord record;
    record.oldNumber = old;
    record.newNumber = newNumbers[old];
    table.Put(old, record);
  }
  CommitRun run;
  // The references must be rewritten while the table still maps old numbers to new ones, because
  // the records put in below overwrite that map. The 3 and the 2 match the numbers of individuals
  // and marriages in the fixture.
  if (!RewriteIndividuals(fs, progress, dir, table, 3, run.failure) ||
      !RewriteMarriages(fs, progress, dir, table, 2, run.failure))
    return run;
  const auto word = [](const char* spelling, int number, int left, int right) {
    NameRecord record;
    SetSpelling(record, spelling);
    record.useCount = 1;
    record.newNumber = number;
    record.leftLink = left;
    record.rightLink = right;
    return record;
  };
  // The records now stand in spelling order, but their links are new numbers and not table
  // positions. NAME's left link 2 means Adams, whose new number is 2 although it stands at
  // position 1. Positions 4 and 5 still hold old records, so the count of 3 given to WriteNameFile
  // leaves them out.
  table.Put(1, word("Adams", 2, 0, 0));
  table.Put(2, word("NAME", 1, 2, 3));
  table.Put(3, word("SMITH", 3, 0, 0));
  if (!WriteNameFile(fs, progress, dir, table, 3, run.failure)) return run;
  run.swap = SwapDatabaseFiles(fs, dir);
  return run;
}

// The generation before and after a commit of the fixture.
struct Generations {
  Files before, after;
};

// Takes both states from an undisturbed commit. The fixture writes the same bytes each time and
// snapshots are keyed by file name, so the result can be compared with fixtures in other
// directories.
Generations ExpectedGenerations(bool withOld) {
  Fixture f(withOld);
  Generations g{f.Generation(), {}};
  PosixFileSystem fs;
  const CommitRun run = RunCommit(fs, f.path);
  // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(run.swap && run.swap->outcome == SwapOutcome::kReplaced) << ::testing::PrintToString(run.failure);
  g.after = f.Generation();
  return g;
}

// Runs the four combinations of earlier .OLD files and name case. No failure is set on the faulty
// file system here: it serves only to record the order of operations.
TEST(Commit, ReplacesTheThreeFilesKeepingThePreviousOnesAsOld) {
  for (const bool withOld : {true, false}) {
    for (const bool lower : {false, true}) {
      SCOPED_TRACE(std::string(withOld ? "with" : "without") + " earlier .OLD files, " +
                   (lower ? "lower-case names" : "upper-case names"));
      Fixture f(withOld, lower);
      const Files before = f.dir.Snapshot();
      PosixFileSystem real;
      FaultyFileSystem fs(real);
      const CommitRun run = RunCommit(fs, f.path);
      ASSERT_TRUE(run.swap) << ::testing::PrintToString(run.failure);
      EXPECT_EQ(run.swap->outcome, SwapOutcome::kReplaced);
      EXPECT_FALSE(run.swap->failure.Failed());
      EXPECT_TRUE(run.swap->notes.empty());

      // Exactly the new database files and the previous ones as .OLD: nothing else.
      const Files after = f.dir.Snapshot();
      EXPECT_EQ(after.size(), 6u);
      for (const char* stem : {"NAME2", "INDIV2", "MARR2"}) {
        const std::string s = stem;
        ASSERT_TRUE(after.contains(f.Name(s + ".DAT")) && after.contains(f.Name(s + ".OLD")));
        // The .OLD file must hold what was the .DAT file a moment ago, so .OLD files of the run
        // before are replaced and not kept.
        EXPECT_EQ(after.at(f.Name(s + ".OLD")), before.at(f.Name(s + ".DAT")));
      }
      // Entries stand by new number, not by spelling: NAME is entry 1, then Adams 2 and SMITH 3.
      // NAME's links 2 and 3 therefore point at the two that follow.
      EXPECT_EQ(after.at(f.Name("NAME2.DAT")), " 3         0         " + Entry(2, "NAME", 3) + Entry(0, "Adams", 0) +
                                                   Entry(0, "SMITH", 0));
      // SMYTH's reference now names SMITH, Zed's and the out-of-range one are gone;
      // the D-marked individual is unchanged.
      const std::string individuals = after.at(f.Name("INDIV2.DAT"));
      // The first 92 bytes are the header record, so this is the first individual. Numbers take
      // two bytes, low byte first: 3, 2, 3, 0, 0.
      EXPECT_EQ(individuals.substr(92, 10), Bytes({3, 0, 2, 0, 3, 0, 0, 0, 0, 0}));
      EXPECT_EQ(individuals.substr(184, 92), before.at(f.Name("INDIV2.DAT")).substr(184, 92));

      // The journal reaches the disk before the first rename, and the directory is
      // flushed after every rename, the last one included.
      const std::vector<std::string>& log = fs.Log();
      std::size_t firstRename = 0;
      while (firstRename < log.size() && !log[firstRename].starts_with("rename")) ++firstRename;
      // Stops the test before the subtractions below, which would wrap round to a huge index if a
      // rename came first or second.
      ASSERT_GE(firstRename, 2u);
      EXPECT_EQ(log[firstRename - 2], "write " + f.Name("VORKEL.SWP"));
      EXPECT_EQ(log[firstRename - 1], "flush");
      // The three new files' data are flushed after they are written and before the
      // journal: nothing relies on them before.
      for (const char* stem : {"NAME2", "INDIV2", "MARR2"}) {
        // A line that is missing gives the length of the log. A lost write then fails the first
        // comparison below and a lost flush the second, so neither goes unnoticed.
        const auto at = [&](const std::string& line) {
          return static_cast<std::size_t>(std::find(log.begin(), log.end(), line) - log.begin());
        };
        const std::string name = f.Name(std::string(stem) + ".NEW");
        EXPECT_LT(at("write " + name), at("flush " + name)) << stem;
        EXPECT_LT(at("flush " + name), firstRename - 2) << stem;
      }
      for (std::size_t i = firstRename; i < log.size(); ++i)
        if (log[i].starts_with("rename")) {
          EXPECT_EQ(log.at(i + 1), "flush") << log[i];
        }
      EXPECT_EQ(log.back(), "flush");
    }
  }
}

// Fails one call at a time, for each kind of operation and each call a clean run makes. Whatever
// fails, the directory must hold one whole generation, either the old or the new, and a mixture of
// the two is never accepted.
TEST(Commit, AFailingOperationLeavesTheDatabaseAsItWas) {
  const Generations g = ExpectedGenerations(true);
  for (const FileOperation operation :
       {FileOperation::kRead, FileOperation::kWrite, FileOperation::kFlush, FileOperation::kRemove,
        FileOperation::kRename}) {
    int calls = 0;
    {
      Fixture f;
      PosixFileSystem real;
      FaultyFileSystem counting(real);
      RunCommit(counting, f.path);
      calls = counting.Calls(operation);
    }
    // With no calls counted, the loop below would not run and the test would pass without checking
    // anything.
    ASSERT_GT(calls, 0);
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE("operation " + std::to_string(static_cast<int>(operation)) + ", call " + std::to_string(n));
      Fixture f;
      PosixFileSystem real;
      FaultyFileSystem fs(real);
      // Only call n fails and later ones work, so the swap is able to undo the renames it has
      // made.
      fs.FailCall(operation, n, "Injected failure");
      const CommitRun run = RunCommit(fs, f.path);
      if (run.swap && run.swap->outcome == SwapOutcome::kReplacedWithLeftovers) {
        // Only the tidying after the last rename can fail this way: the new database
        // is complete.
        EXPECT_TRUE(operation == FileOperation::kRemove || operation == FileOperation::kFlush);
        EXPECT_EQ(f.Generation(), g.after);
        EXPECT_EQ(run.swap->failure.reason, "Injected failure");
      } else {
        ASSERT_TRUE(!run.swap || run.swap->outcome == SwapOutcome::kUnchanged);
        EXPECT_EQ(f.Generation(), g.before);
        // The injected reason must come through unchanged, whether a rewriting step or the swap
        // met it.
        EXPECT_EQ(run.swap ? run.swap->failure.reason : run.failure.reason, "Injected failure")
            << ::testing::PrintToString(run.failure);
      }
      // The next start finds nothing it cannot put right, and changes no generation.
      const Files generation = f.Generation();
      // Recovery uses the real file system, as a new start with a working disk would.
      const RecoveryResult recovery = RecoverInterruptedSwap(real, f.path);
      EXPECT_NE(recovery.outcome, RecoveryOutcome::kFailed);
      EXPECT_EQ(f.Generation(), generation);
      EXPECT_TRUE(f.Leftovers().empty());
    }
  }
}

// Here the chosen call and the later ones of its kind fail, so the undo fails as well and the
// files may be left between generations. What the swap could not put right, the journal must let
// the next start put right.
TEST(Commit, WhenTheUndoFailsTooTheNextStartRollsBack) {
  const Generations g = ExpectedGenerations(true);
  for (const FileOperation operation : {FileOperation::kRename, FileOperation::kFlush}) {
    // The calls of this operation made before and by the last rename of the swap.
    int first = 0, last = 0;
    {
      Fixture f;
      PosixFileSystem real;
      FaultyFileSystem counting(real);
      RunCommit(counting, f.path);
      const std::vector<std::string>& log = counting.Log();
      const std::string kind = operation == FileOperation::kRename ? "rename" : "flush";
      // A rename is followed by its flush: the flush of a rename is the next one.
      const int after = operation == FileOperation::kFlush ? 1 : 0;
      int seen = 0;
      for (const std::string& entry : log) {
        // The count goes up before the entry is compared, so at a rename it already includes that
        // rename. For flushes it holds those made so far, and the added 1 points to the one that
        // follows: with four flushes before the first rename, first is 5.
        if (entry.starts_with(kind)) ++seen;
        if (entry.starts_with("rename") && first == 0) first = seen + after;
        if (entry == "rename MARR2.NEW MARR2.DAT") last = seen + after;
      }
    }
    // A log without renames would leave first at 0, which is no valid call number.
    ASSERT_GT(first, 0);
    for (int n = first; n <= last; ++n) {
      SCOPED_TRACE("operation " + std::to_string(static_cast<int>(operation)) + ", call " + std::to_string(n));
      Fixture f;
      PosixFileSystem real;
      FaultyFileSystem fs(real);
      fs.FailCall(operation, n, "Injected failure", /*andLater=*/true);
      const CommitRun run = RunCommit(fs, f.path);
      ASSERT_TRUE(run.swap) << ::testing::PrintToString(run.failure);
      if (run.swap->outcome == SwapOutcome::kUnchanged) {
        // Only when nothing had been renamed yet is there nothing to undo.
        EXPECT_EQ(n, first);
        EXPECT_EQ(f.Generation(), g.before);
        continue;
      }
      EXPECT_EQ(run.swap->outcome, SwapOutcome::kMixed);
      EXPECT_EQ(run.swap->failure.reason, "Injected failure");
      // The two failures are kept apart: the one that broke off the swap and the one that broke
      // off the undo.
      EXPECT_EQ(run.swap->undoFailure.reason, "Injected failure");
      EXPECT_FALSE(run.swap->state.empty());

      const RecoveryResult recovery = RecoverInterruptedSwap(real, f.path);
      EXPECT_EQ(recovery.outcome, RecoveryOutcome::kRolledBack);
      EXPECT_EQ(f.Generation(), g.before);
      EXPECT_TRUE(f.Leftovers().empty());
    }
  }
}

// Breaks off the commit at each logged operation in turn, then recovers and checks which
// generation is there. The last rename is the dividing line: a stop at it or before brings back
// the old files, a stop after it keeps the new ones.
TEST(Commit, AHardStopAtAnyStepIsRolledBackOrCompletedAtTheNextStart) {
  for (const bool withOld : {true, false}) {
    const Generations g = ExpectedGenerations(withOld);
    std::vector<std::string> log;
    {
      Fixture f(withOld);
      PosixFileSystem real;
      FaultyFileSystem counting(real);
      RunCommit(counting, f.path);
      log = counting.Log();
    }
    // Positions count from 1 to match StopAt. An entry that is not in the log gives the length
    // plus 1, which the three assertions below turn into a failure.
    const auto at = [&](const std::string& entry) {
      return static_cast<int>(std::find(log.begin(), log.end(), entry) - log.begin()) + 1;
    };
    const int journalWrite = at("write VORKEL.SWP");
    const int lastRename = at("rename MARR2.NEW MARR2.DAT");
    const int journalRemoval = at("remove VORKEL.SWP");
    ASSERT_LT(journalWrite, lastRename);
    ASSERT_LT(lastRename, journalRemoval);
    ASSERT_LE(journalRemoval, static_cast<int>(log.size()));

    for (int n = 1; n <= static_cast<int>(log.size()); ++n) {
      for (const bool torn : {false, true}) {
        // Only a write can be half done, so the torn run is skipped for other operations.
        if (torn && !log[static_cast<std::size_t>(n - 1)].starts_with("write")) continue;
        SCOPED_TRACE(std::string(withOld ? "with" : "without") + " earlier .OLD files, stop at " + log[n - 1] +
                     " (" + std::to_string(n) + ")" + (torn ? ", torn" : ""));
        Fixture f(withOld);
        PosixFileSystem real;
        FaultyFileSystem fs(real);
        fs.StopAt(n, torn);
        // HardStop must come all the way out of RunCommit. The recovery below then works on the
        // files just as the stop left them.
        EXPECT_THROW(RunCommit(fs, f.path), HardStop);

        const RecoveryResult recovery = RecoverInterruptedSwap(real, f.path);
        // The operation stopped at does not take effect unless torn, so a stop at the last rename
        // still counts as before it. A stop at the journal's write leaves no journal and nothing
        // to do, while a torn write leaves part of one, and the recovery reports a rollback.
        if (n <= lastRename) {
          EXPECT_EQ(f.Generation(), g.before);
          EXPECT_EQ(recovery.outcome, n < journalWrite || (n == journalWrite && !torn) ? RecoveryOutcome::kNothingToDo
                                                                                        : RecoveryOutcome::kRolledBack);
          // A rollback deletes the stopped run's new files too.
          if (recovery.outcome == RecoveryOutcome::kRolledBack) {
            for (const auto& [name, bytes] : f.dir.Snapshot()) EXPECT_FALSE(name.ends_with(".NEW")) << name;
          }
          // The run can be made again over whatever the stopped one left.
          const CommitRun again = RunCommit(real, f.path);
          ASSERT_TRUE(again.swap) << ::testing::PrintToString(again.failure);
          EXPECT_EQ(again.swap->outcome, SwapOutcome::kReplaced);
          EXPECT_EQ(f.Generation(), g.after);
        } else {
          // Until its removal has taken effect the journal is still there, so a stop at the
          // removal itself is reported as completed. Any later stop finds no journal and nothing
          // to do.
          EXPECT_EQ(recovery.outcome,
                    n <= journalRemoval ? RecoveryOutcome::kCompleted : RecoveryOutcome::kNothingToDo);
          EXPECT_EQ(f.Generation(), g.after);
        }
        EXPECT_TRUE(f.Leftovers().empty());
        // After a stop before the journal was written, recovery does nothing and new files may
        // still lie there. They are gone by now because the second run has swapped its own into
        // place.
        for (const auto& [name, bytes] : f.dir.Snapshot()) EXPECT_FALSE(name.ends_with(".NEW")) << name;
      }
    }
  }
}

// Starts from three new files that would pass, then spoils one or adds a journal. The refusal must
// come before anything is touched, so the whole directory is compared, the .NEW files included.
TEST(Commit, TheSwapRefusesUnsoundFilesAndAnUnfinishedSwap) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    SwapFailureKind complaint;  // about `file`, unless it is the journal
  };
  const Case cases[] = {
      {"NAME2.NEW without its root word", "NAME2.NEW", NameFile({Entry(0, "Adams", 0)}),
       SwapFailureKind::kNewFileUnsound},
      {"INDIV2.NEW cut short", "INDIV2.NEW", testing::HeaderRecord(3, 92), SwapFailureKind::kNewFileUnsound},
      {"an interrupted swap not yet recovered", "VORKEL.SWP", "VORKEL file swap\r\n",
       SwapFailureKind::kJournalPresent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    PosixFileSystem fs;
    // A first commit gives sound files; copied back as .NEW files they could be swapped in.
    const CommitRun run = RunCommit(fs, f.path);
    ASSERT_TRUE(run.swap && run.swap->outcome == SwapOutcome::kReplaced);
    for (const std::string stem : {"NAME2", "INDIV2", "MARR2"}) f.dir.Write(stem + ".NEW", f.dir.Read(stem + ".DAT"));
    // Written after the copies so that it replaces the sound file of that name.
    f.dir.Write(c.file, c.bytes);
    const Files before = f.dir.Snapshot();
    const SwapResult swap = SwapDatabaseFiles(fs, f.path);
    EXPECT_EQ(swap.outcome, SwapOutcome::kUnchanged);
    EXPECT_EQ(swap.failure.kind, c.complaint);
    // A journal in the way is no fault of a database file, so the failure then names none.
    EXPECT_EQ(swap.failure.file, c.complaint == SwapFailureKind::kJournalPresent ? "" : c.file);
    // Nothing was renamed, so there must have been no undo either.
    EXPECT_FALSE(swap.undone);
    EXPECT_EQ(f.dir.Snapshot(), before);
  }
}

// The gate's two questions come at different moments: refusal before the journal is written,
// pendingStop after it and before the first rename. The callbacks look at the directory when they
// are asked, so a question put at the wrong time shows up as a different word in the list.
TEST(Commit, TheGateHoldsTheSwapBackBeforeTheFirstRename) {
  struct Case {
    const char* what;
    bool refusal;
    int stop;
    SwapOutcome outcome;
  };
  const Case cases[] = {
      {"a database file changed", true, 0, SwapOutcome::kUnchanged},
      {"a stop asked for", false, 15, SwapOutcome::kStopped},
      {"neither", false, 0, SwapOutcome::kReplaced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    PosixFileSystem fs;
    const CommitRun run = RunCommit(fs, f.path);
    ASSERT_TRUE(run.swap && run.swap->outcome == SwapOutcome::kReplaced);
    for (const std::string stem : {"NAME2", "INDIV2", "MARR2"}) f.dir.Write(stem + ".NEW", f.dir.Read(stem + ".DAT"));
    const Files before = f.dir.Snapshot();
    std::vector<std::string> asked;
    SwapGate gate;
    gate.refusal = [&] {
      asked.push_back(f.dir.Exists("VORKEL.SWP") ? "refusal after the journal" : "refusal");
      return c.refusal;
    };
    gate.pendingStop = [&] {
      // The journal is on disk, and nothing is renamed yet.
      asked.push_back(f.dir.Exists("VORKEL.SWP") && f.dir.Exists("NAME2.NEW") ? "stop" : "stop too late");
      return c.stop;
    };
    const SwapResult swap = SwapDatabaseFiles(fs, f.path, gate);
    EXPECT_EQ(swap.outcome, c.outcome);
    if (c.outcome == SwapOutcome::kReplaced) {
      EXPECT_EQ(asked, (std::vector<std::string>{"refusal", "stop"}));
      continue;
    }
    // A refusal ends the swap at once, so the question about a stop is not asked after it.
    EXPECT_EQ(asked, !c.refusal ? (std::vector<std::string>{"refusal", "stop"})
                                : (std::vector<std::string>{"refusal"}));
    EXPECT_EQ(swap.refused, c.refusal);
    EXPECT_FALSE(swap.failure.Failed());
    EXPECT_TRUE(swap.notes.empty());
    // The number returned by pendingStop is handed back to the caller, and it stays 0 when the
    // refusal ended the swap.
    EXPECT_EQ(swap.signal, c.stop);
    // In the stop case the journal was already on disk, so this also checks that it has been
    // removed again.
    EXPECT_EQ(f.dir.Snapshot(), before);
  }
}

TEST(Commit, AUserFileNamedLikeTheSetAsideNameIsKept) {
  Fixture f;
  // The swap would otherwise use this name for a file it sets aside. It has to leave the user's
  // bytes alone and still finish.
  f.dir.Write("NAME2.PRV", "the user's own file");
  const Files before = f.dir.Snapshot();
  PosixFileSystem fs;
  const CommitRun run = RunCommit(fs, f.path);
  ASSERT_TRUE(run.swap && run.swap->outcome == SwapOutcome::kReplaced) << ::testing::PrintToString(run.failure);
  EXPECT_EQ(f.dir.Read("NAME2.PRV"), "the user's own file");
  EXPECT_EQ(f.dir.Read("NAME2.OLD"), before.at("NAME2.DAT"));
  // The set-aside file under another name must not be left behind either.
  EXPECT_FALSE(f.dir.Exists("NAME2.PR1"));
}

// --- recovery and the journal ------------------------------------------------------

TEST(Recovery, ANormalDirectoryHasNothingToDo) {
  Fixture f;
  // Without a journal, a .NEW file is no sign of a broken swap, so recovery has to leave it where
  // it is.
  f.dir.Write("INDIV2.NEW", "left by an interrupted rewrite");
  const Files before = f.dir.Snapshot();
  PosixFileSystem fs;
  const RecoveryResult result = RecoverInterruptedSwap(fs, f.path);
  EXPECT_EQ(result.outcome, RecoveryOutcome::kNothingToDo);
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(f.dir.Snapshot(), before);
}

TEST(Recovery, FilesNoSwapLeavesAreNotTakenFromTheJournal) {
  // INDIV2 replaced but NAME2 untouched: not a state of one swap, whether the journal
  // says which files it swapped or is damaged. The journal decides nothing; swaps go
  // NAME2 first, so no swap needs NAME2.NEW or MARR2.NEW, and the .DAT files are whole:
  // the journal is set aside and nothing else changes.
  struct Case {
    const char* what;
    std::string journal;
    JournalProblem complaint;
  };
  const Case cases[] = {
      {"complete journal",
       "VORKEL file swap\r\nNAME2.DAT NAME2.NEW NAME2.OLD NAME2.PRV\r\nINDIV2.DAT INDIV2.NEW INDIV2.OLD "
       "INDIV2.PRV\r\nMARR2.DAT MARR2.NEW MARR2.OLD MARR2.PRV\r\nend\r\n",
       JournalProblem::kFilesNotAsLeft},
      {"damaged journal", "VORKEL file swap\r\nNAME2.DAT", JournalProblem::kNotAJournal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    PosixFileSystem fs;
    for (const char* name : {"NAME2.NEW", "MARR2.NEW"}) f.dir.Write(name, "new");
    // With INDIV2.NEW missing and an .OLD file present, INDIV2 looks swapped, while the .NEW files
    // of NAME2 and MARR2 look untouched.
    f.dir.Write("INDIV2.OLD", "the individuals before");
    f.dir.Write("VORKEL.SWP", c.journal);
    // The expected result is worked out from the directory itself: the journal's bytes move from
    // VORKEL.SWP to VORKEL.BAD, and the other files stay as they are.
    Files expected = f.dir.Snapshot();
    expected["VORKEL.BAD"] = c.journal;
    expected.erase("VORKEL.SWP");
    const RecoveryResult result = RecoverInterruptedSwap(fs, f.path);
    EXPECT_EQ(result.outcome, RecoveryOutcome::kJournalSetAside);
    // Both journals are set aside in the same way, but the reason told must differ: one reads well
    // and does not fit the files, the other cannot be read as a journal.
    EXPECT_EQ(result.journalProblem, c.complaint);
    EXPECT_EQ(f.dir.Snapshot(), expected);
  }
}

TEST(SwapJournal, RoundTripsAndRefusesACutOrForeignJournal) {
  SwapPlan plan;
  // One set is in lower case with its own set-aside ending, because the journal has to give back
  // the names as spelled and not rebuild them from a pattern.
  plan.fileSets = {FileSetNames{"name2.dat", "name2.new", "name2.old", "name2.pr3"},
                   FileSetNames{"INDIV2.DAT", "INDIV2.NEW", "INDIV2.OLD", "INDIV2.PRV"},
                   FileSetNames{"MARR2.DAT", "MARR2.NEW", "MARR2.OLD", "MARR2.PRV"}};
  const std::string text = JournalText(plan);
  const std::optional<SwapPlan> parsed = ParseJournal(text);
  ASSERT_TRUE(parsed);
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(parsed->fileSets[f].datName, plan.fileSets[f].datName);
    EXPECT_EQ(parsed->fileSets[f].stashName, plan.fileSets[f].stashName);
  }
  // Tries each shorter length, from the empty text to one byte short of the whole. Even a journal
  // lacking only its last byte is refused, so a write that was cut off cannot pass for a complete
  // one.
  for (std::size_t cut = 0; cut < text.size(); ++cut) EXPECT_FALSE(ParseJournal(text.substr(0, cut))) << cut;

  // The changed names would make a swap touch the wrong files: the .OLD name of another set, a
  // path that leaves the directory, and a set-aside name equal to the database file's own.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"INDIV2.OLD", "MARR2.OLD"}, {"INDIV2.PRV", "../INDIV2.PRV"}, {"INDIV2.PRV", "INDIV2.DAT"}}) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    EXPECT_FALSE(ParseJournal(changed)) << to;
  }
}

}  // namespace
}  // namespace vorkel
