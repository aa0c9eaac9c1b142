// Damaged database files and special files in the database directory: the run stops
// before anything is loaded, says which file and why, never waits on a file, and leaves
// every file as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

using namespace std::string_literals;

// Closing line of a stop before or during loading. Stops in the editor or the rebuild name the
// three data files instead, so those tests pass their own text.
constexpr const char* kStopped = "VORKEL has stopped.  No file in the database directory has been changed.";

// NAME2.DAT with 3 words, INDIV2.DAT and MARR2.DAT with 2 entries each.
DatabaseBuilder Good() {
  // Each test starts from this undamaged database and spoils one thing in it. The expected
  // messages quote its counts, 3 names and 2 entries in each of the other files, so a change here
  // changes them too.
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES"};
  db.individuals = {PersonWith({2}), PersonWith({3})};
  db.marriages = {CoupleWith({2, 3}), CoupleWith({})};
  return db;
}

// How a guarded run ended.
struct Ending {
  std::optional<int> status;  // nullopt: still waiting for input when the script ran out
  bool blocked = false;       // the run waited on a file until the guard freed it
  std::vector<std::string> rows;  // the screen's rows, trimmed
};

// Runs the program on a thread of its own. A run that blocks opening a named pipe below
// `dir` (an open for reading waits for a writer) is freed after a few seconds by opening
// the pipes there for a moment, and the ending says it blocked.
Ending RunGuarded(ProgramRun& run, FileSystem& fs, const std::string& dir, const RunOptions& options = {}) {
  std::signal(SIGPIPE, SIG_IGN);  // a freed writer must not end the test program
  // Running out of script is an expected ending and becomes nullopt. Any other exception is kept
  // by the task and thrown again by result.get() on the test's thread.
  std::packaged_task<std::optional<int>()> task([&]() -> std::optional<int> {
    try {
      return RunVorkel(run.console, fs, options);
    } catch (const HeadlessConsole::ScriptExhausted&) {
      return std::nullopt;
    }
  });
  // The future has to be taken before the task is moved into the thread.
  std::future<std::optional<int>> result = task.get_future();
  std::thread worker(std::move(task));
  Ending ending;
  // The wait repeats because a run freed from one pipe may go on and block on the next. Any run
  // that takes longer than five seconds is marked as blocked, so the scripts have to finish well
  // within that time.
  while (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ending.blocked = true;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      if (!entry.is_fifo()) continue;
      // On Linux, opening a pipe for both reading and writing succeeds at once and counts as the
      // writer that a blocked reader waits for. A non-blocking open for writing alone would fail
      // if no reader were there yet. After the close the reader finds the end of the file.
      const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  // The task uses the console, file system and options by reference, so the thread has to end
  // before this function returns. Joining first also means that the screen is no longer being
  // written when its rows are read.
  worker.join();
  ending.status = result.get();
  for (int r = 1; r <= 25; ++r) ending.rows.push_back(Trimmed(run.Row(r)));
  return ending;
}

// The directory typed, the rules left, the loading phases, and a key for the message.
void ScriptToTheStop(HeadlessConsole& console, const std::string& dir) {
  TypeDirectory(console, dir);
  console.Char('0');
  console.Pause(1000);
  console.Char(' ');
}

// The first rows of the message (each whole on its row: a line longer than the screen
// would run on into the next row), and the closing line somewhere below them.
void ExpectStoppedWith(const Ending& ending, const std::vector<std::string>& lines, const std::string& what,
                       const std::string& closing = kStopped) {
  EXPECT_FALSE(ending.blocked) << what;
  EXPECT_EQ(ending.status, std::optional<int>(1)) << what;
  // The rows are compared from the top of the screen, so an empty string in lines demands a blank
  // row there. There are 25 rows, which is the most that lines may hold.
  EXPECT_EQ(std::vector<std::string>(ending.rows.begin(), ending.rows.begin() + static_cast<long>(lines.size())), lines)
      << what;
  EXPECT_NE(std::find(ending.rows.begin(), ending.rows.end(), closing), ending.rows.end()) << what;
}

// Columns 2 to 11 are index 1 to 10. The replacement must be exactly ten bytes, or everything
// after it in the file would shift and the test would damage more than the count.
std::string WithCountColumns(std::string file, const std::string& columns) {
  file.replace(1, 10, columns);
  return file;
}

TEST(DamagedHeaders, ACountThatIsNotANumberIsRefusedForEachFile) {
  struct File {
    const char* name;
    int entries;
  };
  const File files[] = {{"NAME2.DAT", 3}, {"INDIV2.DAT", 2}, {"MARR2.DAT", 2}};
  struct Case {
    std::string columns;  // columns 2 to 11 of the header
    std::string shown;    // as the message shows them
  };
  // The message has to show bytes that a screen cannot: those outside printable ASCII appear as \x
  // and two hex digits, and a quote or backslash gets a backslash before it. In the last case the
  // tab followed by the digit 9 is therefore shown as \x099.
  const Case cases[] = {
      {"ABC       ", "ABC       "},
      {"-5        ", "-5        "},
      {"+5        ", "+5        "},
      {"12x       ", "12x       "},
      {" 1 2 3\"\\  ", " 1 2 3\\\"\\\\  "},
      {"2\0\0\0\0\0\0\0\0\0"s, "2\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00"},
      {"\x01\x7F\xFF\xB3\t9    ", "\\x01\\x7F\\xFF\\xB3\\x099    "},
  };
  for (const File& f : files) {
    for (const Case& c : cases) {
      TempDir data;
      const std::string dir = Good().WriteTo(data);
      const std::string name = std::string("paf/") + f.name;
      data.Write(name, WithCountColumns(data.Read(name), c.columns));
      // Taken after the damage is written, so the comparison at the end demands that the damaged
      // file itself is left alone as well.
      const auto before = data.Snapshot();
      ProgramRun run;
      ScriptToTheStop(run.console, dir);
      const Ending ending = RunGuarded(run, run.fs, data.Path());
      const std::string what = std::string(f.name) + " \"" + c.shown + "\"";
      // The empty last line demands a blank row after the path, so nothing more may be said. In
      // particular, the line about entries after the header belongs only to blank counts.
      ExpectStoppedWith(ending,
                        {std::string("The header of ") + f.name + " does not give a number of entries:",
                         "its columns 2 to 11 hold \"" + c.shown + "\".", data.Path() + name, ""},
                        what);
      EXPECT_EQ(data.Snapshot(), before) << what;
    }
  }
}

// A count without digits is refused only because entries follow the header; a file with nothing
// but its header may have one, as a later test shows. NUL bytes, alone or mixed with blanks, are
// treated as blanks here.
TEST(DamagedHeaders, BlankCountsOfFilesWithEntriesAndHugeCountsAreRefused) {
  struct Case {
    const char* file;
    std::string columns;
    std::vector<std::string> message;  // without the path line
  };
  // The large counts are chosen to look harmless when cut to 32 bits: 4294967298 would become 2,
  // exactly the entries in MARR2.DAT, and 4294967299 would become 3, the names in NAME2.DAT.
  // 2147483648 is one more than a signed 32-bit number can hold.
  const Case cases[] = {
      {"NAME2.DAT", "          ",
       {"The header of NAME2.DAT does not give a number of entries:", "its columns 2 to 11 hold \"          \",",
        "but the file holds 3 entries after its header."}},
      {"INDIV2.DAT", "\0\0\0\0\0\0\0\0\0\0"s,
       {"The header of INDIV2.DAT does not give a number of entries:",
        "its columns 2 to 11 hold \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\",",
        "but the file holds 2 entries after its header."}},
      {"MARR2.DAT", "  \0  \0    "s,
       {"The header of MARR2.DAT does not give a number of entries:",
        "its columns 2 to 11 hold \"  \\x00  \\x00    \",", "but the file holds 2 entries after its header."}},
      // Counts past 32 bits are read whole: never truncated into a small count that fits.
      {"INDIV2.DAT", "2147483648",
       {"The file INDIV2.DAT is shorter than its header says:", "its header counts 2147483648 entries,",
        "but the file holds only 2 complete entries."}},
      {"MARR2.DAT", "4294967297",
       {"The file MARR2.DAT is shorter than its header says:", "its header counts 4294967297 entries,",
        "but the file holds only 2 complete entries."}},
      {"MARR2.DAT", "4294967298",
       {"The file MARR2.DAT is shorter than its header says:", "its header counts 4294967298 entries,",
        "but the file holds only 2 complete entries."}},
      {"NAME2.DAT", "4294967299", {"The header of NAME2.DAT states 4294967299 names."}},
  };
  for (const Case& c : cases) {
    TempDir data;
    const std::string dir = Good().WriteTo(data);
    const std::string name = std::string("paf/") + c.file;
    data.Write(name, WithCountColumns(data.Read(name), c.columns));
    const auto before = data.Snapshot();
    ProgramRun run;
    ScriptToTheStop(run.console, dir);
    const Ending ending = RunGuarded(run, run.fs, data.Path());
    std::vector<std::string> expected = c.message;
    // For the NAME2.DAT count that is too large only the first row is compared; the other messages
    // are followed by the path of the file.
    if (std::string(c.file) != "NAME2.DAT" || c.columns == "          ") expected.push_back(data.Path() + name);
    ExpectStoppedWith(ending, expected, c.message[0]);
    EXPECT_EQ(data.Snapshot(), before) << c.message[0];
  }
}

// The header takes up one whole record of its file, 21 bytes in NAME2.DAT and 92 in INDIV2.DAT.
// The two bytes " 1" would give a count of 1 if only the columns were read, so the length has to
// be checked as well.
TEST(DamagedHeaders, EmptyFilesAndFilesEndingInsideTheirHeader) {
  struct Case {
    const char* file;
    std::string content;
    std::vector<std::string> message;  // without the path line
  };
  const Case cases[] = {
      {"NAME2.DAT", "", {"The file NAME2.DAT is empty:"}},
      {"INDIV2.DAT", "", {"The file INDIV2.DAT is empty:"}},
      {"MARR2.DAT", "", {"The file MARR2.DAT is empty:"}},
      {"INDIV2.DAT", HeaderRecord(0, 50),
       {"The file INDIV2.DAT ends inside its header record:", "it holds 50 bytes; a header record takes 92."}},
      {"NAME2.DAT", " 1", {"The file NAME2.DAT ends inside its header record:", "it holds 2 bytes; a header record takes 21."}},
  };
  for (const Case& c : cases) {
    TempDir data;
    const std::string dir = Good().WriteTo(data);
    const std::string name = std::string("paf/") + c.file;
    data.Write(name, c.content);
    const auto before = data.Snapshot();
    ProgramRun run;
    ScriptToTheStop(run.console, dir);
    const Ending ending = RunGuarded(run, run.fs, data.Path());
    std::vector<std::string> expected = c.message;
    expected.push_back(data.Path() + name);
    // The size of the content goes into the failure text to tell the cases of one file apart.
    ExpectStoppedWith(ending, expected, c.message[0] + " " + std::to_string(c.content.size()));
    EXPECT_EQ(data.Snapshot(), before) << c.message[0];
  }
}

TEST(DamagedHeaders, ABlankCountOfAFileWithoutEntriesStillReadsAsNone) {
  // Files holding their header record only: a count of blanks or NUL bytes is taken as
  // no entries, as it always was, and the rebuild copies the header unchanged.
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH"};
  db.individuals = {PersonWith({2})};
  TempDir data;
  const std::string dir = db.WriteTo(data);
  const std::string blankMarriages = WithCountColumns(HeaderRecord(0, 28), "          ");
  const std::string nulMarriages = WithCountColumns(HeaderRecord(0, 28), std::string(10, '\0'));
  // Both headers are tried in the same directory, so the second run works on the name and
  // individual files that the first one rebuilt.
  for (const std::string& marriages : {blankMarriages, nulMarriages}) {
    data.Write("paf/MARR2.DAT", marriages);
    ProgramRun run;
    TypeDirectory(run.console, dir);
    run.console.Char('0');
    ProceedFromEditor(run.console);
    const Ending ending = RunGuarded(run, run.fs, data.Path());
    EXPECT_EQ(ending.status, std::optional<int>(0));
    // The rebuilt file and the old one kept beside it must both equal the input: the blank or NUL
    // count is not rewritten as a 0.
    EXPECT_EQ(data.Read("paf/MARR2.DAT"), marriages);
    EXPECT_EQ(data.Read("paf/MARR2.OLD"), marriages);
    // Removing the .OLD files lets the second run start without leftovers, as the first one did.
    for (const char* old : {"paf/NAME2.OLD", "paf/INDIV2.OLD", "paf/MARR2.OLD"})
      std::filesystem::remove(data / old);
  }
}

// A failed ASSERT ends only this helper, not the test that called it.
void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

// lstat looks at the name itself, so a link to a pipe does not count as one. A path that does not
// exist gives false.
bool IsFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Opening a pipe for reading waits until a writer comes, and here none does. A program that simply
// opened the file would hang, which RunGuarded reports as blocked and ExpectStoppedWith rejects.
TEST(SpecialFiles, ANamedPipeOrADirectoryInPlaceOfAFileIsRefusedWithoutWaiting) {
  struct Case {
    const char* file;
    bool directory;  // a directory in its place instead of a named pipe
    std::vector<std::string> message;
  };
  const Case cases[] = {
      {"NAME2.DAT", false, {"The file NAME2.DAT cannot be read: A named pipe, not a file"}},
      {"INDIV2.DAT", false, {"The file INDIV2.DAT cannot be read: A named pipe, not a file"}},
      {"MARR2.DAT", false, {"The file MARR2.DAT cannot be read: A named pipe, not a file"}},
      {"INDIV2.DAT", true, {"The file INDIV2.DAT in the database directory is a directory:"}},
      {"VORKEL.DCT", false, {"The dictionary file VORKEL.DCT cannot be read:"}},
      {"VORKEL.DCT", true, {"The dictionary file VORKEL.DCT cannot be read:"}},
  };
  for (const Case& c : cases) {
    TempDir data;
    const std::string dir = Good().WriteTo(data);
    const std::string path = dir + c.file;
    // The name has to be free first, since mkfifo fails on an existing name. Removing a file that
    // is not there is no error.
    std::filesystem::remove(path);
    if (c.directory)
      std::filesystem::create_directory(path);
    else
      MakeFifo(path);
    const auto before = data.Snapshot();
    ProgramRun run;
    ScriptToTheStop(run.console, dir);
    const Ending ending = RunGuarded(run, run.fs, data.Path());
    const std::string what = std::string(c.file) + (c.directory ? " as a directory" : " as a named pipe");
    std::vector<std::string> expected = c.message;
    // The dictionary message puts the reason behind the path, on its second row. The others give
    // the reason in the first row and the path alone below it.
    if (std::string(c.file) == "VORKEL.DCT")
      expected.push_back(path + (c.directory ? ": A directory, not a file" : ": A named pipe, not a file"));
    else
      expected.push_back(path);
    ExpectStoppedWith(ending, expected, what);
    EXPECT_EQ(data.Snapshot(), before) << what;
    // The pipe or directory must still be what it was, not replaced by an ordinary file of the
    // same name.
    EXPECT_TRUE(c.directory ? std::filesystem::is_directory(path) : IsFifo(path)) << what;
  }
}

// The change list is met later than the database files, so the closing line vouches only for the
// three data files. The snapshot still demands that nothing at all has changed.
TEST(SpecialFiles, ANamedPipeAsTheChangeListStopsTheEditorAndStays) {
  TempDir data;
  const std::string dir = Good().WriteTo(data);
  MakeFifo(dir + "CHANGES.LST");
  const auto before = data.Snapshot();
  ProgramRun run;
  ScriptToTheStop(run.console, dir);
  const Ending ending = RunGuarded(run, run.fs, data.Path());
  ExpectStoppedWith(ending, {"The change list CHANGES.LST cannot be read: A named pipe, not a file"},
                    "CHANGES.LST as a named pipe",
                    "VORKEL has stopped.  NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.");
  EXPECT_EQ(data.Snapshot(), before);
  EXPECT_TRUE(IsFifo(dir + "CHANGES.LST"));
}

TEST(SpecialFiles, ANamedPipeAmongTheFilesOfTheRebuildStopsItWithTheDatabaseUnchanged) {
  struct Case {
    const char* file;
    std::string message;
  };
  // The two pipes stop the rebuild at different steps, one when a new file is to be written and
  // the other when an old one is to be moved out of the way.
  const Case cases[] = {
      {"INDIV2.NEW", "The file INDIV2.NEW cannot be written: A named pipe, not a file."},
      {"NAME2.OLD", "The file NAME2.OLD cannot be renamed to NAME2.PRV: A named pipe, not a file."},
  };
  for (const Case& c : cases) {
    TempDir data;
    const std::string dir = Good().WriteTo(data);
    MakeFifo(dir + c.file);
    const auto before = data.Snapshot();
    ProgramRun run;
    ScriptRebuildWithoutEdits(run.console, dir);
    const Ending ending = RunGuarded(run, run.fs, data.Path());
    EXPECT_FALSE(ending.blocked) << c.file;
    EXPECT_EQ(ending.status, std::optional<int>(1)) << c.file;
    // The message is looked for on any row, because this stop need not put it at the top of the
    // screen.
    EXPECT_NE(std::find(ending.rows.begin(), ending.rows.end(), c.message), ending.rows.end()) << c.file;
    EXPECT_NE(std::find(ending.rows.begin(), ending.rows.end(),
                        "VORKEL has stopped.  NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed."),
              ending.rows.end())
        << c.file;
    // Only the three data files and the pipe are compared, not the whole directory, so the test
    // leaves open which other files a stopped rebuild may leave behind.
    for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT"})
      EXPECT_EQ(data.Read(name), before.at(name)) << c.file << " " << name;
    EXPECT_TRUE(IsFifo(dir + c.file)) << c.file;
  }
}

// Covers four ways to end a run: the list cannot be read, a later write fails, the sort fails, or
// the user leaves from the menu. In each of them the older CHANGES.LST must keep its bytes.
TEST(LeftoverChangeList, AChangeListThisRunDidNotCreateSurvivesEveryStop) {
  const std::string leftover = "left by an earlier run";
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;  // after the directory is typed
    std::function<void(FaultyFileSystem&)> faults;
    bool emptyNameFile;  // a NAME2.DAT of no names: the first sort fails
    std::optional<int> status;
    const char* shown;  // a row of the last screen; nullptr: the screen is cleared
  };
  const Case cases[] = {
      {"unreadable leftover",
       [](HeadlessConsole& c) {
         c.Char('0');
         c.Pause(1000);
         c.Char(' ');
       },
       [](FaultyFileSystem& fs) { fs.FailPath(FileOperation::kRead, "/CHANGES.LST", "Permission denied"); }, false,
       1, "The change list CHANGES.LST cannot be read: Permission denied"},
      {"taken over, then the dictionary file cannot be written",
       [](HeadlessConsole& c) {
         c.Char('0');
         c.Pause(1000);
         // End goes to the last word in alphabetical order, which is Smith among Jones, Name and
         // Smith. Respelling it gives the run a change to store, and the failing write of
         // VORKEL.DCT then stops it.
         c.Extended(scan::kEnd);  // Smith
         c.Enter();
         c.Type("SMITH");
         c.Enter();
         c.Char(' ');
       },
       [](FaultyFileSystem& fs) { fs.FailPath(FileOperation::kWrite, "/VORKEL.DCT", "No space left on device"); },
       false, 1, "The dictionary file VORKEL.DCT cannot be written: No space left on device"},
      {"the first sort fails",
       [](HeadlessConsole& c) {
         c.Char('0');
         c.Pause(1000);
         c.Char(' ');
       },
       // "Array bounds error.", taken away with the key
       [](FaultyFileSystem&) {}, true, 1, nullptr},
      {"return to system after a directory was chosen",
       [](HeadlessConsole& c) {
         c.Char('4');  // Change the directory
         c.Char('0');  // Return to system
       },
       [](FaultyFileSystem&) {}, false, 0, " Where is the PAF database located? "},
  };
  for (const Case& c : cases) {
    TempDir data;
    DatabaseBuilder db = Good();
    if (c.emptyNameFile) db.nameCount = 0;
    const std::string dir = db.WriteTo(data);
    // Written before the snapshot, so the last comparison of the loop covers the leftover list
    // too.
    data.Write("paf/CHANGES.LST", leftover);
    const auto before = data.Snapshot();
    ProgramRun run;
    TypeDirectory(run.console, dir);
    c.script(run.console);
    // Wraps the run's own file system and gets its faults before the program starts; RunGuarded is
    // given this one, not run.fs.
    FaultyFileSystem fs(run.fs);
    c.faults(fs);
    const Ending ending = RunGuarded(run, fs, data.Path());
    EXPECT_EQ(ending.status, c.status) << c.name;
    // Looks for part of a row. The rows are trimmed, so the question with a blank on each side can
    // match only inside a longer row.
    const auto has = [&](const std::string& text) {
      return std::any_of(ending.rows.begin(), ending.rows.end(),
                         [&](const std::string& row) { return row.find(text) != std::string::npos; });
    };
    // A cleared screen is 25 empty rows, so a message left standing would fail here.
    if (!c.shown) {
      EXPECT_EQ(ending.rows, std::vector<std::string>(25)) << c.name;
    } else {
      EXPECT_TRUE(has(c.shown)) << c.name;
      // The assurance about the data files belongs to a stop with status 1. Returning to the
      // system ends with 0 and is not expected to show it.
      if (c.status == 1) {
        EXPECT_TRUE(has("NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.")) << c.name;
      }
    }
    // Equal snapshots also mean that the run has added no file of its own.
    EXPECT_EQ(data.Snapshot(), before) << c.name;
  }
}

}  // namespace
}  // namespace vorkel::testing
