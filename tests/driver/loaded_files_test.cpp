// The rebuild replaces only the very files it loaded: a database file written to,
// replaced, or given other bytes between loading and the swap stops the run, and the
// database directory is left as it was (this run's new files deleted). A write shows in
// the file's change time even when its modification time is set back; where the times
// do not tell (a write within one tick of a coarse clock), the checksums of the bytes
// the rewrite reads, and of NAME2.DAT read again before the swap, do.

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "driver/stop_screen.h"
#include "support/changed_files.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// The .DAT files of a directory's snapshot.
std::map<std::string, std::string> DatabaseFilesOf(const TempDir& data) {
  std::map<std::string, std::string> files;
  for (const auto& [name, bytes] : data.Snapshot())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".DAT") files[name] = bytes;
  return files;
}

TEST(LoadedFiles, AFileChangedBetweenLoadingAndTheSwapStopsTheRunAndNothingChanges) {
  enum class When { kInTheEditor, kWhileTheNameFileIsWritten };
  struct Case {
    const char* name;
    When when;
    std::function<void(const TempDir&)> change;
    const char* file;
    const char* how;
    const char* deleted;  // the line about this run's new files, or nullptr
    bool timesStandStill = false;
  };
  const std::string all = "The new files INDIV2.NEW, MARR2.NEW and NAME2.NEW have been deleted.";
  const Case cases[] = {
      {"a name number written over", When::kInTheEditor,
       [](const TempDir& d) { ChangeByteWithNewTime(d / "paf/INDIV2.DAT", 92); }, "INDIV2.DAT",
       "it has been written to.", nullptr},
      {"bytes appended", When::kInTheEditor,
       [](const TempDir& d) { d.Write("paf/INDIV2.DAT", d.Read("paf/INDIV2.DAT") + std::string(92, ' ')); },
       "INDIV2.DAT", "its size is not the same.", nullptr},
      {"replaced by a copy", When::kInTheEditor,
       [](const TempDir& d) {
         d.Write("paf/MARR2.tmp", d.Read("paf/MARR2.DAT"));
         std::filesystem::rename(d / "paf/MARR2.tmp", d / "paf/MARR2.DAT");
       },
       "MARR2.DAT", "it has been replaced by another file.", nullptr},
      {"deleted", When::kInTheEditor, [](const TempDir& d) { std::filesystem::remove(d / "paf/MARR2.DAT"); },
       "MARR2.DAT", "it is no longer there.", nullptr},
      // Setting the modification time back moves the change time on: the stamp tells.
      {"individuals' bytes changed, time kept", When::kInTheEditor,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/INDIV2.DAT", 92 + 1); }, "INDIV2.DAT",
       "it has been written to.", nullptr},
      {"a word changed, time kept", When::kInTheEditor,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/NAME2.DAT", 21 + 3); }, "NAME2.DAT",
       "it has been written to.", nullptr},
      {"individuals changed after their rewrite, time kept", When::kWhileTheNameFileIsWritten,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/INDIV2.DAT", 92 + 5); }, "INDIV2.DAT",
       "it has been written to.", all.c_str()},
      {"marriages changed after their rewrite, time kept", When::kWhileTheNameFileIsWritten,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/MARR2.DAT", 28 + 10); }, "MARR2.DAT",
       "it has been written to.", all.c_str()},
      // Times that do not move: the bytes tell.
      {"individuals' bytes changed, times standing still", When::kInTheEditor,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/INDIV2.DAT", 92 + 1); }, "INDIV2.DAT",
       "its content is not the same.", "The new file INDIV2.NEW has been deleted.", true},
      {"marriages' bytes changed, times standing still", When::kInTheEditor,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/MARR2.DAT", 28 + 10); }, "MARR2.DAT",
       "its content is not the same.", "The new files INDIV2.NEW and MARR2.NEW have been deleted.", true},
      {"a word changed while the name file is written, times standing still", When::kWhileTheNameFileIsWritten,
       [](const TempDir& d) { ChangeByteKeepingTime(d / "paf/NAME2.DAT", 21 + 3); }, "NAME2.DAT",
       "its content is not the same.", all.c_str(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    FourWordDatabase().WriteTo(data);
    std::map<std::string, std::string> expected;
    ProgramRun run;
    TypeDirectory(run.console, data.Path() + "paf");
    run.console.Char('0');
    run.console.Pause(1000);
    run.console.Char(' ');  // the key after the message
    const auto change = [&] {
      c.change(data);
      expected = DatabaseFilesOf(data);
    };
    RunOptions options;
    options.onNamesReady = [&](RunState&) {
      if (c.when == When::kInTheEditor) change();
    };
    run.console.onPresent = [&](const ScreenMemory& screen) {
      if (c.when == When::kWhileTheNameFileIsWritten && expected.empty() &&
          screen.RowText(22).find("Writing the new NAME2.DAT file") != std::string::npos)
        change();
    };
    TimesStandStill standingStill(run.fs);
    const RunOutcome outcome = c.timesStandStill ? RunOutcome{RunVorkel(run.console, standingStill, options)}
                                                 : run.Run(options);
    ASSERT_FALSE(outcome.Waiting());
    EXPECT_EQ(*outcome.status, 1);
    EXPECT_EQ(Trimmed(run.Row(1)), std::string("The file ") + c.file + " has changed since VORKEL loaded it:");
    EXPECT_EQ(Trimmed(run.Row(2)), c.how);
    EXPECT_EQ(Trimmed(run.Row(3)), data.Path() + "paf/" + c.file);
    const std::string screen = run.Frame();
    EXPECT_NE(screen.find(kDatabaseUnchanged), std::string::npos) << screen;
    if (c.deleted)
      EXPECT_NE(screen.find(c.deleted), std::string::npos) << screen;
    else
      EXPECT_EQ(screen.find(".NEW"), std::string::npos) << screen;
    // The directory holds the database files as the change left them, and nothing else.
    EXPECT_EQ(data.Snapshot(), expected);
  }
}

// Runs `change` once, as NAME2.DAT is opened for its words: after the headers of all
// three files have been judged, before INDIV2.DAT and MARR2.DAT are read.
class ChangeAsTheWordsLoad : public FaultyFileSystem {
 public:
  ChangeAsTheWordsLoad(FileSystem& inner, std::function<void()> change)
      : FaultyFileSystem(inner), change_(std::move(change)) {}
  std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override {
    if (change_ && path.ends_with("/NAME2.DAT")) std::exchange(change_, nullptr)();
    return FaultyFileSystem::OpenForReading(path, error);
  }

 private:
  std::function<void()> change_;
};

// An individual another program adds (its header counting it) after the header was
// judged but before the individuals are read: the rebuild must not write a new
// INDIV2.DAT of the entries the old header counted, losing the one added. The load
// itself does not judge the header again; the rewrite sees the header differ.
TEST(LoadedFiles, AnIndividualAddedAfterItsHeaderWasJudgedStopsTheRebuild) {
  TempDir data;
  FourWordDatabase().WriteTo(data);
  DatabaseBuilder more = FourWordDatabase();
  more.individuals.push_back(PersonWith({4}));
  std::map<std::string, std::string> expected;
  ProgramRun run;
  TypeDirectory(run.console, data.Path() + "paf");
  run.console.Char('0');
  run.console.Pause(1000);
  run.console.Char(' ');
  ChangeAsTheWordsLoad changing(run.fs, [&] {
    data.Write("paf/INDIV2.DAT", more.IndividualFile());
    expected = DatabaseFilesOf(data);
  });
  std::optional<int> status;
  try {
    RunOptions options;
    options.onNamesReady = [](RunState&) {};  // no edits
    status = RunVorkel(run.console, changing, options);
  } catch (const HeadlessConsole::ScriptExhausted&) {
  }
  ASSERT_EQ(status, std::optional<int>(1)) << run.Frame();
  // One line of the rewrite's, run on into the next row.
  EXPECT_EQ(Trimmed(run.Row(1)) + Trimmed(run.Row(2)),
            "The file INDIV2.DAT has changed since the names were loaded: its header now counts 3 entries, not 2.");
  EXPECT_NE(run.Frame().find(kDatabaseUnchanged), std::string::npos) << run.Frame();
  EXPECT_EQ(data.Snapshot(), expected);
}

TEST(LoadedFiles, AnotherDatabasePutInPlaceWhileTheEditorIsOpenIsNotTouched) {
  TempDir data;
  FourWordDatabase().WriteTo(data);
  DatabaseBuilder other;
  other.words = {"NAME", "OHIO", "ENGLAND", "BROWN"};
  other.individuals = {PersonWith({3, 2}), PersonWith({4})};
  other.marriages = {CoupleWith({2})};
  std::map<std::string, std::string> expected;
  ProgramRun run;
  TypeDirectory(run.console, data.Path() + "paf");
  run.console.Char('0');
  run.console.Pause(1000);
  run.console.Char(' ');
  RunOptions options;
  options.onNamesReady = [&](RunState&) {
    std::filesystem::rename(data / "paf", data / "paf-moved");
    other.WriteTo(data);
    expected = data.Snapshot();
    expected.erase("paf-moved/VORKEL.LCK");  // the run's, deleted at its end
  };
  const RunOutcome outcome = run.Run(options);
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 1);
  EXPECT_EQ(Trimmed(run.Row(1)), "The file NAME2.DAT has changed since VORKEL loaded it:");
  EXPECT_EQ(Trimmed(run.Row(2)), "it has been replaced by another file.");
  // Both databases as they were, and no file of the run's left in either directory
  // (the lock file went with the directory it locks, and is deleted there).
  EXPECT_EQ(data.Snapshot(), expected);
}

}  // namespace
}  // namespace vorkel::testing
