// vorkel --undo with the undo record every swap writes: the user's own files given back
// whatever problems they have, with VORKEL.DCT as it was, and again the other way; files
// the record does not name checked as before; and a record that cannot be had never
// holding a rebuild back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "commands/command_run.h"
#include "commands/database_check.h"
#include "common/text_rules.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "tools/sample/sample_database.h"

namespace vorkel::testing {
namespace {

using Snapshot = std::map<std::string, std::string>;

// The database files and VORKEL.DCT of a snapshot: what an undo must give back.
Snapshot Generation(const Snapshot& files) {
  Snapshot generation;
  for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT", "paf/VORKEL.DCT"})
    if (const auto it = files.find(name); it != files.end()) generation[name] = it->second;
  return generation;
}

std::optional<std::string> Dictionary(const Snapshot& files) {
  const auto it = files.find("paf/VORKEL.DCT");
  return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// The problems --check sees in the three database files of a snapshot.
std::size_t ProblemsOf(const Snapshot& files) {
  TempDir scratch;
  for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT"}) scratch.Write(name, files.at(name));
  std::size_t problems = 0;
  for (const std::string& line : Lines(RunProgram({"--check", scratch.Path() + "paf/"}).out))
    problems += line.rfind("problem: ", 0) == 0 ? 1 : 0;
  return problems;
}

// A generated database with name numbers past the last word in records without the D
// mark (which --check reports and a rebuild accepts), with or without a VORKEL.DCT.
std::string StrayDatabase(const TempDir& dir, int dictionaryLines) {
  PosixFileSystem posix;
  std::string error;
  EXPECT_TRUE(WriteSampleDatabase(posix, dir.Path() + "paf",
                                  {.names = 500, .individuals = 1000, .marriages = 400, .seed = 16,
                                   .strayReferences = true, .dictionaryLines = dictionaryLines},
                                  error))
      << error;
  return dir.Path() + "paf/";
}

// Edits for --apply: the first word whose spelling in capitals no word has respelled so
// (a change of letter case alone, which goes to VORKEL.DCT), and the next word deleted.
std::string CaseChangeEdits(const std::string& db) {
  const CommandResult list = RunProgram({"--list", db});
  EXPECT_EQ(list.status, 0) << list.err;
  std::vector<std::pair<std::string, std::string>> words;  // number, spelling
  for (const std::string& line : Lines(list.out)) {
    const std::size_t first = line.find('\t'), second = line.find('\t', first + 1);
    if (first == std::string::npos || second == std::string::npos || line.starts_with("number")) continue;
    words.emplace_back(line.substr(0, first), line.substr(second + 1));
  }
  const auto spelled = [&](const std::string& text) {
    for (const auto& [number, spelling] : words)
      if (spelling == text) return true;
    return false;
  };
  for (std::size_t w = 1; w + 1 < words.size(); ++w) {
    const std::string upper = UpperAscii(words[w].second);
    if (upper != words[w].second && !spelled(upper) && upper.find(' ') == std::string::npos)
      return "respell " + words[w].first + " " + upper + "\ndelete " + words[w + 1].first + "\n";
  }
  ADD_FAILURE() << "no word to respell";
  return {};
}

// --undo three times: each gives back the other generation byte for byte, VORKEL.DCT
// included, and says how many problems --check sees in the files it put back.
void ExpectUndoRedoUndo(const TempDir& dir, const std::string& db, const Snapshot& original,
                        const Snapshot& rebuilt) {
  ASSERT_NE(Generation(original), Generation(rebuilt));
  for (const Snapshot* expected : {&original, &rebuilt, &original}) {
    SCOPED_TRACE(expected == &original ? "undo" : "redo");
    const CommandResult undo = RunProgram({"--undo", db});
    ASSERT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.err, "");
    const Snapshot now = dir.Snapshot();
    EXPECT_EQ(SnapshotChanges(Generation(*expected), Generation(now)), "");
    std::vector<std::string> lines = Lines(undo.out);
    const std::size_t problems = ProblemsOf(*expected);
    if (problems > 0) {
      EXPECT_EQ(lines.back(), "vorkel --check sees " + std::to_string(problems) +
                                  (problems == 1 ? " problem" : " problems") + " in them; vorkel --check " + db +
                                  " lists them.");
      lines.pop_back();
    }
    ASSERT_NE(Dictionary(original), Dictionary(rebuilt));
    EXPECT_EQ(lines.back(), "VORKEL.DCT is as it was when they were the database.");
    // No .NEW, .PRV, journal, new record or lock file is left behind.
    for (const auto& [name, bytes] : now)
      EXPECT_TRUE(name.ends_with(".DAT") || name.ends_with(".OLD") || name == "paf/VORKEL.DCT" ||
                  name == "paf/VORKEL.UND" || name == "edits.txt")
          << name;
  }
}

TEST(UndoRecord, GivesBackAGeneratedDatabaseWithStrayReferencesAndItsDictionaryEachWay) {
  for (const int dictionaryLines : {20, 0}) {
    SCOPED_TRACE(dictionaryLines > 0 ? "with a VORKEL.DCT" : "without a VORKEL.DCT before the run");
    TempDir dir;
    const std::string db = StrayDatabase(dir, dictionaryLines);
    const Snapshot original = dir.Snapshot();
    ASSERT_GT(ProblemsOf(original), 5u);
    dir.Write("edits.txt", CaseChangeEdits(db));
    const CommandResult apply = RunProgram({"--apply", dir.Path() + "edits.txt", "--by-number", db});
    ASSERT_EQ(apply.status, 0) << apply.err;
    const Snapshot rebuilt = dir.Snapshot();
    ASSERT_EQ(rebuilt.count("paf/VORKEL.DCT"), 1u);
    ExpectUndoRedoUndo(dir, db, original, rebuilt);
  }
}

// The screens add a change of letter case to VORKEL.DCT as it is made, before the
// rebuild: the record keeps VORKEL.DCT as the load read it.
TEST(UndoRecord, GivesBackTheFilesAndDictionaryOfBeforeARebuildThroughTheScreens) {
  TempDir dir;
  DatabaseBuilder builder;
  builder.words = {"NAME", "SMITH", "SMYTH", "JONES", "UNUSED"};
  // Name 9 is past the last of the 5 words, in records without the D mark.
  builder.individuals = {PersonWith({3, 3, 2}), PersonWith({3, 9}), PersonWith({4})};
  builder.marriages = {CoupleWith({9, 4})};
  const std::string db = builder.WriteTo(dir);
  dir.Write("paf/VORKEL.DCT", "smyth\r\n");
  const Snapshot original = dir.Snapshot();
  ASSERT_GT(ProblemsOf(original), 0u);

  ProgramRun run;
  TypeDirectory(run.console, db);
  run.console.Char('0');
  run.console.Pause(1000);
  run.console.Enter();  // Jones, the first word
  run.console.Type("JONES");
  run.console.Enter();
  run.console.Pause(1000);
  run.console.Esc();  // no change records: straight to the rebuild
  ASSERT_EQ(run.Run().status, 0);
  const Snapshot rebuilt = dir.Snapshot();
  ASSERT_EQ(rebuilt.at("paf/VORKEL.DCT"), "smyth\r\nJONES\r\n");
  ExpectUndoRedoUndo(dir, db, original, rebuilt);
}

// Files the record does not name (.OLD files from elsewhere, or changed since) are
// refused as before when they have problems, showing the first five and the count.
TEST(UndoRecord, FilesTheRecordDoesNotNameAreRefusedWithTheFirstProblemsAndTheirCount) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
    std::string why;  // the line that says why the record does not count
  };
  const auto flipLastByte = [](const TempDir& dir, const char* name) {
    std::string bytes = dir.Read(name);
    bytes.back() = static_cast<char>(bytes.back() ^ 1);
    dir.Write(name, bytes);
  };
  const Case cases[] = {
      {"an .OLD file changed after the rebuild", [&](const TempDir& dir) { flipLastByte(dir, "paf/MARR2.OLD"); },
       "The undo record VORKEL.UND names other files: MARR2.OLD is not the file it records as set aside"},
      {"a .DAT file changed after the rebuild", [&](const TempDir& dir) { flipLastByte(dir, "paf/INDIV2.DAT"); },
       "The undo record VORKEL.UND names other files: INDIV2.DAT is not the file it records as put in place"},
      {"a damaged record",
       [](const TempDir& dir) {
         std::string record = dir.Read("paf/VORKEL.UND");
         dir.Write("paf/VORKEL.UND", record.substr(0, record.size() - 1));
       },
       "The undo record VORKEL.UND cannot be used: it is not a whole undo record"},
      {"a record that is a symbolic link",
       [](const TempDir& dir) {
         std::filesystem::rename(dir.Path() + "paf/VORKEL.UND", dir.Path() + "elsewhere.UND");
         std::filesystem::create_symlink(dir.Path() + "elsewhere.UND", dir.Path() + "paf/VORKEL.UND");
       },
       "The undo record VORKEL.UND cannot be used: it is a symbolic link"},
      {"a record with another name too",
       [](const TempDir& dir) {
         std::filesystem::create_hard_link(dir.Path() + "paf/VORKEL.UND", dir.Path() + "elsewhere.UND");
       },
       "The undo record VORKEL.UND cannot be used: it is a file with other names (a hard link)"},
      {"no record", [](const TempDir& dir) { std::filesystem::remove(dir.Path() + "paf/VORKEL.UND"); },
       "No undo record (VORKEL.UND) says they are the files a rebuild set aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string db = StrayDatabase(dir, 0);
    dir.Write("edits.txt", "");
    ASSERT_EQ(RunProgram({"--apply", dir.Path() + "edits.txt", "--by-number", db}).status, 0);
    c.change(dir);
    const Snapshot before = dir.Snapshot();
    Snapshot old;
    for (const char* stem : {"NAME2", "INDIV2", "MARR2"})
      old[std::string("paf/") + stem + ".DAT"] = before.at(std::string("paf/") + stem + ".OLD");
    const std::size_t problems = ProblemsOf(old);
    ASSERT_GT(problems, 5u);

    const CommandResult undo = RunProgram({"--undo", db});
    EXPECT_EQ(undo.status, 1);
    EXPECT_EQ(undo.out, "");
    const std::vector<std::string> lines = Lines(undo.err);
    ASSERT_EQ(lines.size(), 9u) << undo.err;
    EXPECT_EQ(lines[0], "vorkel: cannot undo: the previous generation has " + std::to_string(problems) +
                            " problems (by vorkel --check), the first 5:");
    for (std::size_t p = 1; p <= 5; ++p) EXPECT_TRUE(lines[p].starts_with("vorkel: problem: ")) << lines[p];
    EXPECT_EQ(lines[6], "vorkel: ... and " + std::to_string(problems - 5) + " more");
    EXPECT_EQ(lines[7], "vorkel: " + c.why + "; .OLD files from elsewhere are given back only without problems.");
    EXPECT_EQ(lines[8], "vorkel: nothing has been changed");
    EXPECT_EQ(SnapshotChanges(before, dir.Snapshot()), "");
  }
}

// A record that cannot be written, replaced or read never holds a rebuild back: the
// rebuild goes on without it, saying so in one line, and --undo then checks the .OLD
// files as it does without a record.
TEST(UndoRecord, ARecordThatCannotBeHadNeverHoldsARebuildBack) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    const char* failingWrite;  // a write that fails, or null
    std::string line;          // the line the rebuild ends with on standard error, or empty
    bool recordAfter;          // the rebuild leaves a record of its own
  };
  const Case cases[] = {
      {"a damaged record", [](const TempDir& dir) { dir.Write("paf/VORKEL.UND", "VORKEL undo record\r\nend"); },
       nullptr, "", true},
      {"a directory under the record's name",
       [](const TempDir& dir) {
         std::filesystem::remove(dir.Path() + "paf/VORKEL.UND");
         dir.MakeDirectory("paf/VORKEL.UND");
       },
       nullptr, "vorkel: The undo record VORKEL.UND cannot be replaced: A directory, not a file.", false},
      // A record of an earlier swap is deleted: it names files of another generation.
      {"the new record cannot be written", [](const TempDir& dir) { dir.Write("paf/VORKEL.UND", "earlier"); },
       "/VORKEL.UNN",
       "vorkel: The undo record VORKEL.UND cannot be written: No space left on device.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string db = StrayDatabase(dir, 0);
    dir.Write("edits.txt", "");
    c.prepare(dir);
    PosixFileSystem posix;
    FaultyFileSystem fs(posix);
    if (c.failingWrite) fs.FailPath(FileOperation::kWrite, c.failingWrite, "No space left on device");
    const CommandResult apply = RunProgram({"--apply", dir.Path() + "edits.txt", "--by-number", db}, &fs);
    ASSERT_EQ(apply.status, 0) << apply.err;
    const std::vector<std::string> err = Lines(apply.err);
    if (c.line.empty())
      EXPECT_EQ(apply.err.find("undo record"), std::string::npos) << apply.err;
    else
      EXPECT_EQ(err.back(), c.line) << apply.err;
    EXPECT_FALSE(dir.Exists("paf/VORKEL.UNN"));
    EXPECT_FALSE(dir.Exists("paf/VORKEL.SWP"));
    EXPECT_EQ(dir.Exists("paf/VORKEL.UND") && !std::filesystem::is_directory(dir.Path() + "paf/VORKEL.UND"),
              c.recordAfter);
    // The .OLD files are the generated database, with its stray references: given back
    // only with the rebuild's own record.
    EXPECT_EQ(RunProgram({"--undo", db}).status, c.recordAfter ? 0 : 1);
  }

  // Through the screens too: the rebuild completes, and the line waits for a key before
  // the closing text.
  TempDir dir;
  const std::string db = StrayDatabase(dir, 0);
  ProgramRun run;
  FaultyFileSystem fs(run.fs);
  fs.FailPath(FileOperation::kWrite, "/VORKEL.UNN", "No space left on device");
  TypeDirectory(run.console, db);
  run.console.Char('0');
  ProceedFromEditor(run.console);
  EXPECT_THROW(RunVorkel(run.console, fs, RunOptions{}), HeadlessConsole::ScriptExhausted);
  EXPECT_EQ(run.Frame(1, 3), "The undo record VORKEL.UND cannot be written: No space left on device.\n\n"
                             "Hit any key to continue.\n");
  EXPECT_TRUE(dir.Exists("paf/NAME2.OLD"));
  EXPECT_FALSE(dir.Exists("paf/VORKEL.UND"));
  EXPECT_FALSE(dir.Exists("paf/VORKEL.UNN"));
}

}  // namespace
}  // namespace vorkel::testing
