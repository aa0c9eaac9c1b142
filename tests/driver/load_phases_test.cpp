// The loading phases as a whole program: status windows and progress meters, the counts
// and order that land in the table, the dictionary, and the runs that stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "names/name_table.h"
#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// Trailing padding is dropped so that spellings compare with plain literals. Leading spaces would
// stay, as the meter rows checked below show.
std::string Spelling(const NameRecord& r) { return Trimmed(std::string(SpellingOf(r))); }

// The table as the editor would receive it: position by position.
struct TableView {
  std::vector<NameRecord> records;  // positions 1..total at [0..total-1]
  // Searches in table order, because sorting moves the words away from their old numbers. The
  // pointer points into records, so it holds only while that vector is unchanged; nullptr means
  // that no word has the number, and most checks below dereference the result directly.
  const NameRecord* ByOldNumber(int n) const {
    for (const NameRecord& r : records)
      if (r.oldNumber == n) return &r;
    return nullptr;
  }
  std::vector<std::string> Spellings() const {
    std::vector<std::string> out;
    for (const NameRecord& r : records) out.push_back(Spelling(r));
    return out;
  }
};

// Runs the program on a database through the rules menu (with the given rule keys) and
// answers the table after the loading phases.
struct LoadedRun {
  // One LoadedRun serves one load: the key script and the records only grow and are not reset, so
  // a second load needs a second object.
  ProgramRun run;
  TempDir data;
  TableView table;
  // Stays false when the run stops before the table is ready. Tests assert it first, since the
  // table is then empty and a lookup would give nullptr.
  bool reached = false;
  RunOutcome outcome;

  RunOutcome Load(const DatabaseBuilder& db, const std::string& ruleKeys = "", RunOptions options = {}) {
    const std::string dir = db.WriteTo(data);
    return LoadFrom(dir, ruleKeys, std::move(options));
  }
  // Types the directory, the rule keys and the 0 that leaves the rules menu. No editor keys
  // follow, yet a good database runs on to status 0, because the hook set here takes the editor's
  // turn.
  RunOutcome LoadFrom(const std::string& dir, const std::string& ruleKeys = "", RunOptions options = {}) {
    TypeDirectory(run.console, dir);
    run.console.Type(ruleKeys);
    run.console.Char('0');
    // Replaces any onNamesReady the caller passed in. The records are copied out while the run's
    // state exists, so the tests can look at them after the program has ended.
    options.onNamesReady = [this](RunState& state) {
      reached = true;
      const NameTable& loaded = state.database.table;
      // Table positions count from 1, so position i lands at records[i - 1].
      for (std::int32_t i = 1; i <= loaded.Total(); ++i) table.records.push_back(loaded.Get(i));
    };
    outcome = run.Run(options);
    return outcome;
  }
};

// With 8 words, 8 individuals and 3 marriages, frames 0 to 7, 8 to 15 and 16 to 18 belong to the
// three phases. Percentages round down: the first of 8 steps is 12.5 and shows 12, the second of 3
// shows 66.
TEST(LoadPhases, StatusWindowsAndProgressMetersOfEachPhase) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES", "BROWN", "GREEN", "WHITE", "BLACK", "GREY"};
  for (int i = 0; i < 8; ++i) db.individuals.push_back(PersonWith({2}));
  db.marriages.resize(3);
  LoadedRun load;
  std::vector<ScreenMemory> frames;
  // Keeps a copy of every screen presented, as the console itself holds only the latest one.
  load.run.console.onPresent = [&](const ScreenMemory& screen) { frames.push_back(screen); };
  ASSERT_FALSE(load.Load(db).Waiting());
  EXPECT_EQ(*load.outcome.status, 0);
  // The loading phases push 8 + 8 + 3 steps; the rebuild's follow.
  ASSERT_GE(frames.size(), 8u + 8u + 3u);

  const std::string scale = "   %  1                       50                     100";
  const auto row = [](const ScreenMemory& s, int r) { return s.RowText(r); };
  // One cell stands for two percent, rounded down: 33 percent gives 16 cells and 100 percent gives
  // 50.
  const auto bar = [](int cells) { return std::string(static_cast<std::size_t>(cells), '\xDF'); };
  struct Expect {
    std::size_t frame;
    std::string status;
    std::string row25;
  };
  const Expect expected[] = {
      {0, "Gathering information", "   12 " + bar(6)},
      {3, "Gathering information", "   50 " + bar(25)},
      {7, "Gathering information", "  100 " + bar(50)},
      {8, "Search each individual and count the names", "   12 " + bar(6)},
      {15, "Search each individual and count the names", "  100 " + bar(50)},
      {16, "Search the marriages and count the names", "   33 " + bar(16)},
      {17, "Search the marriages and count the names", "   66 " + bar(33)},
      {18, "Search the marriages and count the names", "  100 " + bar(50)},
  };
  for (const Expect& e : expected) {
    const ScreenMemory& s = frames[e.frame];
    // The window is centred by its text. "Gathering information" has 21 characters, so left is 38
    // - 10 = 28: the border is in column 28, a space in 29 and the text starts in 30. The substr
    // calls take left - 1 because strings count from 0.
    const int left = 38 - static_cast<int>(e.status.size()) / 2;
    EXPECT_EQ(row(s, 22).substr(static_cast<std::size_t>(left - 1), e.status.size() + 4), "\xB3 " + e.status + " \xB3")
        << e.frame;
    EXPECT_EQ(row(s, 21).substr(static_cast<std::size_t>(left - 1), 1), "\xDA") << e.frame;
    EXPECT_EQ(Trimmed(row(s, 24)), scale) << e.frame;
    EXPECT_EQ(Trimmed(row(s, 25)), e.row25) << e.frame;
    // The percentage and its space fill columns 1 to 6, so column 7 is the bar's first cell.
    EXPECT_EQ(s.At(25, 7).attr, 7) << e.frame;
    // Column left + 2 is the first letter of the status; the attribute is background 1, blue,
    // times 16 plus foreground 15, white.
    EXPECT_EQ(s.At(22, left + 2).attr, 1 * 16 + 15) << e.frame;
  }
}

// Repeats within one record count each time. Word 5 gets one use from the last individual and one
// from the first marriage, word 2 gets both of its uses from that marriage, and word 7 gets all 24
// from the first individual. The records marked with a capital D add nothing.
TEST(LoadPhases, CountsEveryReferenceOfCountedRecords) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES", "BROWN", "GREEN", "WHITE", "BLACK"};
  Individual all7;
  all7.names.fill(7);
  db.individuals = {all7,
                    PersonWith({3, 3, 3}, 'D'),   // takes no part
                    PersonWith({4, 4}, 'd'),      // a lower-case d counts
                    PersonWith({0, 8, 65535, 5})};  // 0 and numbers above the total are no names
  Marriage m;
  m.names = {2, 2, 5, 0, 9};
  Marriage deleted;
  deleted.names = {2, 2, 2, 2, 2};
  deleted.mark = 'D';
  db.marriages = {m, deleted};
  LoadedRun load;
  load.Load(db);
  ASSERT_TRUE(load.reached);
  const std::pair<int, int> counts[] = {{1, 0}, {2, 2}, {3, 0}, {4, 2}, {5, 2}, {6, 0}, {7, 24}};
  for (const auto& [number, count] : counts) {
    const NameRecord* r = load.table.ByOldNumber(number);
    ASSERT_NE(r, nullptr) << number;
    EXPECT_EQ(r->useCount, count) << number;
    EXPECT_EQ(r->newNumber, 0);
    EXPECT_EQ(r->editMark, 0);
  }
}

// The underscore and the brace show which way letters are folded: in ASCII the underscore sorts
// before the small letters but after the capitals, so its first place needs folding to lower case.
// The other words cover a prefix ("li" before "Lin"), a zero byte that ends a word, and a
// 17-letter word of which 16 letters remain.
TEST(LoadPhases, AlphabetisesWithLettersFoldedAndRecapitalises) {
  DatabaseBuilder db;
  // The explicit length 14 keeps the zero byte and what follows it in the string; a plain literal
  // would stop at SMITH.
  db.words = {"NAME", "LIN", "li", "zed", "{X", "APPLE", std::string("SMITH\0LEFTOVER", 14), "_X",
              "ABCDEFGHIJKLMNOPQ", "MCDONALD"};
  LoadedRun load;
  load.Load(db);
  ASSERT_TRUE(load.reached);
  EXPECT_EQ(load.table.Spellings(),
            (std::vector<std::string>{"_X", "Abcdefghijklmnop", "Apple", "li", "Lin", "Mcdonald", "Name", "Smith",
                                      "zed", "{X"}));
  // Every word keeps its old number.
  EXPECT_EQ(load.table.records[6].oldNumber, 1);
  EXPECT_EQ(load.table.records[0].oldNumber, 8);

  LoadedRun rules;
  rules.Load(db, "123");  // every switch on
  ASSERT_TRUE(rules.reached);
  // A missing word yields an empty string here, so the check fails instead of dereferencing
  // nullptr.
  EXPECT_EQ(rules.table.ByOldNumber(10) ? Spelling(*rules.table.ByOldNumber(10)) : "", "McDonald");
  EXPECT_EQ(Spelling(*rules.table.ByOldNumber(3)), "li");
  EXPECT_EQ(Spelling(*rules.table.ByOldNumber(4)), "Zed");
}

// Matching ignores ASCII case and looks at 16 letters: the 20-letter line still matches the
// 17-letter word 4. Its all-capital result proves the respelling, since recapitalising alone would
// give "Abcdefghijklmnop". Blank lines and a line matching no word must do no harm.
TEST(LoadPhases, TheDictionaryRespellsTheFirstMatchingWordAndTheLastLineWins) {
  DatabaseBuilder db;
  db.words = {"NAME", "MCDONALD", "MACLEAN", "ABCDEFGHIJKLMNOPQ", "SMITH", "smith", "JOSE", "   "};
  LoadedRun load;
  const std::string dir = db.WriteTo(load.data);
  const std::string dictionary =
                  "McDonald\r\nMacLean\r\nMaclean\r\n\r\nABCDEFGHIJKLMNOPXYZW\r\nSMITH\r\nJos\x82\r\n   \r\nNotThere\r\n";
  load.data.Write("paf/VORKEL.DCT", dictionary);
  load.LoadFrom(dir);
  ASSERT_TRUE(load.reached);
  EXPECT_EQ(Spelling(*load.table.ByOldNumber(2)), "McDonald");
  EXPECT_EQ(Spelling(*load.table.ByOldNumber(3)), "Maclean");
  EXPECT_EQ(Spelling(*load.table.ByOldNumber(4)), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Spelling(*load.table.ByOldNumber(7)), "Jose");  // an accented letter is not folded
  // Of the two case twins, only the one first in table order is respelled.
  std::vector<std::string> spellings = load.table.Spellings();
  // Folded, the twins are equal and so stand side by side in the table; the search finds whichever
  // comes first. Which twin that is stays open, so the next entry may be either "Smith" or
  // "smith".
  const auto first = std::find_if(spellings.begin(), spellings.end(),
                                  [](const std::string& s) { return s == "SMITH" || s == "Smith" || s == "smith"; });
  ASSERT_NE(first, spellings.end());
  EXPECT_EQ(*first, "SMITH");
  EXPECT_EQ(*(first + 1) == "Smith" || *(first + 1) == "smith", true);
  EXPECT_EQ(load.data.Read("paf/VORKEL.DCT"), dictionary);  // the file is only read

  // A table of a single word is the exception: the dictionary line matches, but the expected
  // spelling is the plain recapitalised one.
  DatabaseBuilder one;
  one.words = {"MCDONALD"};
  LoadedRun single;
  const std::string singleDir = one.WriteTo(single.data);
  single.data.Write("paf/VORKEL.DCT", "McDonald\r\n");
  single.LoadFrom(singleDir);
  ASSERT_TRUE(single.reached);
  EXPECT_EQ(single.table.Spellings(), std::vector<std::string>{"Mcdonald"});
}

// The sort's failure is fatal: its message, a key, a cleared screen and the failure
// status.
TEST(LoadPhases, AHeaderOfNoNamesEndsWithArrayBoundsError) {
  // No words are set, so the sort has nothing to work on. The first run gets no key and must be
  // found waiting at the message; the second is given one and must end.
  DatabaseBuilder db;
  LoadedRun load;
  const std::string dir = db.WriteTo(load.data);
  TypeDirectory(load.run.console, dir);
  load.run.console.Char('0');
  EXPECT_TRUE(load.run.Run().Waiting());
  EXPECT_EQ(Trimmed(load.run.Row(1)), "Array bounds error.");
  EXPECT_EQ(Trimmed(load.run.Row(2)), "");
  EXPECT_EQ(Trimmed(load.run.Row(3)), "Hit any key to continue.");

  LoadedRun ended;
  const std::string again = db.WriteTo(ended.data);
  TypeDirectory(ended.run.console, again);
  ended.run.console.Char('0');
  ended.run.console.Pause(1000);  // the key comes once the message is up
  ended.run.console.Char(' ');
  const RunOutcome outcome = ended.run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 1);
  EXPECT_EQ(Trimmed(ended.run.Row(1)), "");
}

// A file system whose reads of one file fail.
struct UnreadableFile : PosixFileSystem {
  using PosixFileSystem::PosixFileSystem;
  // The end of the path to refuse, such as INDIV2.DAT; while it is empty, every read goes through.
  std::string failing;
  // The length is compared first because the subtraction is unsigned and would wrap for a path
  // shorter than the suffix.
  bool ReadFilePrefix(const std::string& path, std::uint64_t max, std::string& content, std::string& error) override {
    if (!failing.empty() && path.size() >= failing.size() && path.compare(path.size() - failing.size(), failing.size(), failing) == 0) {
      error = "Input/output error";
      return false;
    }
    return PosixFileSystem::ReadFilePrefix(path, max, content, error);
  }
};

// Each case either damages the directory through spoil or names a file whose reads fail. The
// altered headers state one record more than is there, 4 names for 3 and 3 marriages for 2, while
// 65536 is one past the limit and must be reported as such, not as a short file.
TEST(LoadPhases, BadDatabaseFilesStopTheRunAndChangeNothing) {
  DatabaseBuilder good;
  good.words = {"NAME", "SMITH", "JONES"};
  good.individuals = {PersonWith({2}), PersonWith({3})};
  good.marriages.resize(2);
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> spoil;
    const char* unreadable;
    std::string message;
  };
  const Case cases[] = {
      {"no INDIV2.DAT", [](const TempDir& d) { std::filesystem::remove(d / "paf/INDIV2.DAT"); }, "",
       "The database directory has no file INDIV2.DAT:"},
      {"no MARR2.DAT", [](const TempDir& d) { std::filesystem::remove(d / "paf/MARR2.DAT"); }, "",
       "The database directory has no file MARR2.DAT:"},
      {"unreadable INDIV2.DAT", [](const TempDir&) {}, "INDIV2.DAT",
       "The file INDIV2.DAT cannot be read: Input/output error"},
      {"unreadable MARR2.DAT", [](const TempDir&) {}, "MARR2.DAT",
       "The file MARR2.DAT cannot be read: Input/output error"},
      {"NAME2.DAT with fewer names than stated",
       [](const TempDir& d) { d.Write("paf/NAME2.DAT", HeaderRecord(4, 21) + d.Read("paf/NAME2.DAT").substr(21)); }, "",
       "The file NAME2.DAT is shorter than its header says:"},
      {"INDIV2.DAT ending in a partial record",
       [](const TempDir& d) {
         // One byte less leaves the last record incomplete although the header's count is
         // unchanged.
         const std::string f = d.Read("paf/INDIV2.DAT");
         d.Write("paf/INDIV2.DAT", f.substr(0, f.size() - 1));
       },
       "", "The file INDIV2.DAT is shorter than its header says:"},
      {"MARR2.DAT with fewer records than stated",
       [](const TempDir& d) { d.Write("paf/MARR2.DAT", HeaderRecord(3, 28) + d.Read("paf/MARR2.DAT").substr(28)); }, "",
       "The file MARR2.DAT is shorter than its header says:"},
      {"NAME2.DAT stating more than 65535 names",
       [](const TempDir& d) { d.Write("paf/NAME2.DAT", HeaderRecord(65536, 21) + d.Read("paf/NAME2.DAT").substr(21)); },
       "", "The header of NAME2.DAT states 65536 names."},
  };
  for (const Case& c : cases) {
    TempDir data;
    good.WriteTo(data);
    data.Write("paf/CHANGES.LST", "left by an earlier run");
    c.spoil(data);
    // Taken after the damage and after CHANGES.LST is written, so the final comparison demands
    // that both stay exactly as they are, including the earlier run's change list.
    const auto before = data.Snapshot();
    ProgramRun run;
    UnreadableFile fs(run.home.Path() + "bin/vorkel");
    fs.failing = c.unreadable;
    TypeDirectory(run.console, data.Path() + "paf");
    run.console.Char('0');
    run.console.Pause(1000);
    run.console.Char(' ');  // the key after the message
    // No run is expected to return -1, so a script that runs out also fails the status check
    // below.
    int status = -1;
    // The program is called directly because it must use the failing file system, so running out
    // of keys has to be caught here.
    try {
      status = RunVorkel(run.console, fs, RunOptions{});
    } catch (const HeadlessConsole::ScriptExhausted&) {
      ADD_FAILURE() << c.name << ": still waiting";
    }
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_EQ(Trimmed(run.Row(1)), c.message) << c.name;
    bool saysNothingChanged = false;
    // All rows are searched, as the line's position depends on the message above it.
    for (int r = 1; r <= 25; ++r)
      saysNothingChanged = saysNothingChanged ||
                           Trimmed(run.Row(r)) == "VORKEL has stopped.  No file in the database directory has been changed.";
    EXPECT_TRUE(saysNothingChanged) << c.name;
    EXPECT_EQ(data.Snapshot(), before) << c.name;
  }
}

// The headers' counts set where reading ends, not the file sizes. Word 2 keeps the single use its
// one individual gives it.
TEST(LoadPhases, BytesAfterTheCountedRecordsAreNotAnError) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH"};
  db.individuals = {PersonWith({2})};
  db.marriages.resize(1);
  LoadedRun load;
  const std::string dir = db.WriteTo(load.data);
  load.data.Write("paf/NAME2.DAT", db.NameFile() + "trailing bytes");
  load.data.Write("paf/INDIV2.DAT", db.IndividualFile() + std::string(50, '\x02'));
  load.data.Write("paf/MARR2.DAT", db.MarriageFile() + "z");
  load.LoadFrom(dir);
  ASSERT_TRUE(load.reached);
  EXPECT_EQ(load.table.ByOldNumber(2)->useCount, 1);
}

// The two sizes sit on either side of the boundary: 8501 names are too many for the program, while
// 8500 should fit, so the advice there is to free memory.
TEST(LoadPhases, TableCreationFailureMessages) {
  struct Case {
    int names;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {8501,
       {"An error occurred while creating the array for names.", "Error was lack of memory.", "",
        "You have too many names in the NAME2.DAT file for Brindlecart!", "Contact the author for help:", "",
        "The README file of the Brindlecart project tells how to report", "a problem and what to send with it."}},
      {8500,
       {"An error occurred while creating the array for names.", "Error was lack of memory.", "",
        "You did not have sufficient memory for Brindlecart to load all your names.",
        "In 640K of RAM, you should be able to handle approximately 8500 names.",
        "You need to made more memory available to Brindlecart.",
        "Remove TSR's or other programs from memory and run again."}},
  };
  for (const Case& c : cases) {
    DatabaseBuilder db;
    // Only the number of words matters here, so they can all be the same.
    db.words.assign(static_cast<std::size_t>(c.names), "SMITH");
    LoadedRun load;
    RunOptions options;
    int refused = 0;
    // Returning false refuses a request. The sort's work block is let through so that refused
    // counts only the attempts to store the table.
    options.storeOptions.allocationHook = [&](const StorageRequest& request) {
      if (request.use == StorageUse::kSortWorkBlock) return true;
      ++refused;
      return false;
    };
    load.Load(db, "", options);
    ASSERT_FALSE(load.outcome.Waiting());
    EXPECT_EQ(*load.outcome.status, 1);
    EXPECT_EQ(refused, 2) << "expanded first, then conventional";
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Trimmed(load.run.Row(static_cast<int>(i) + 1)), c.lines[i]) << c.names << " line " << i;
    EXPECT_FALSE(load.reached);
  }
}

}  // namespace
}  // namespace vorkel::testing
