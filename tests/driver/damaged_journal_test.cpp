// A journal VORKEL.SWP that no interrupted swap left (junk, empty, a link, one whose
// files fit no swap) beside a database: set aside as VORKEL.BAD with a message when the
// database files are a whole generation, the run going on to a rebuild; refused with
// every file named when they may be two generations, with nothing changed.

#include <gtest/gtest.h>

#include <map>

#include "support/database_builder.h"
#include "support/planted_journal.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

using Files = std::map<std::string, std::string>;

Files DatabaseFiles(const TempDir& data) {
  Files files;
  for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT", "paf/NAME2.OLD", "paf/INDIV2.OLD",
                           "paf/MARR2.OLD"})
    files[name] = data.Exists(name) ? data.Read(name) : "(missing)";
  return files;
}

// A run through the directory, a key for any message, the rules menu and the editor
// (no changes) to the end of the rebuild.
int RunToTheEnd(const TempDir& data) {
  ProgramRun run;
  TypeDirectory(run.console, data.Path() + "paf");
  run.console.Pause(300);
  run.console.Char(' ');
  run.console.Char('0');
  ProceedFromEditor(run.console);
  run.console.Pause(1000);
  run.console.Char(' ');
  return run.Run().status.value_or(-1);
}

TEST(DamagedJournal, BesideAWholeDatabaseItIsSetAsideAndTheRunGoesOnToARebuild) {
  // The same run on the database without a journal gives the files to expect.
  TempDir reference;
  FourWordsOneUnused().WriteTo(reference);
  const Files before = DatabaseFiles(reference);
  ASSERT_EQ(RunToTheEnd(reference), 0);
  const Files rebuilt = DatabaseFiles(reference);
  ASSERT_NE(rebuilt, before);

  for (const PlantedCase& c : PlantedCases()) {
    SCOPED_TRACE(c.what);
    {
      // The message, with the database untouched while it waits for a key.
      TempDir data;
      FourWordsOneUnused().WriteTo(data);
      PlantJournal(data, data.Path() + "paf/", c.kind);
      ProgramRun run;
      TypeDirectory(run.console, data.Path() + "paf");
      EXPECT_TRUE(run.Run().Waiting());
      const std::string problem = Trimmed(run.Row(3));
      if (c.problem) {
        EXPECT_EQ(problem, c.problem);
      }
      EXPECT_EQ(run.Frame(1, 25),
                "The directory held VORKEL.SWP, the journal of an interrupted replacement of the\n"
                "database files, but it cannot be used:\n" +
                    problem +
                    "\n"
                    "NAME2.DAT, INDIV2.DAT and MARR2.DAT are whole: each header matches its file,\n"
                    "and no .NEW file is waiting to replace one.\n"
                    "The database is intact. VORKEL has set the journal aside as VORKEL.BAD and\n"
                    "changed nothing else.\n"
                    "\n"
                    "Hit any key to continue.\n" +
                    std::string(16, '\n'));
      EXPECT_EQ(DatabaseFiles(data), before);
      EXPECT_EQ(CheckSetAside(data, data.Path() + "paf/", c.kind), "");
    }
    // After the key the run goes on, and the rebuild is the one made without a journal.
    TempDir data;
    FourWordsOneUnused().WriteTo(data);
    PlantJournal(data, data.Path() + "paf/", c.kind);
    EXPECT_EQ(RunToTheEnd(data), 0);
    EXPECT_EQ(DatabaseFiles(data), rebuilt);
    EXPECT_EQ(CheckSetAside(data, data.Path() + "paf/", c.kind), "");
  }
}

TEST(DamagedJournal, BesideWhatMayBeAHalfDoneSwapTheRunStopsNamingEveryFile) {
  // NAME2.NEW gone and NAME2.OLD there, INDIV2.NEW and MARR2.NEW still there: what a
  // swap stopped after NAME2 leaves, or a database with leftover files. Whole headers
  // everywhere, so there is no advice to restore a backup.
  TempDir data;
  FourWordsOneUnused().WriteTo(data);
  data.Write("paf/NAME2.OLD", data.Read("paf/NAME2.DAT"));
  data.Write("paf/INDIV2.NEW", data.Read("paf/INDIV2.DAT"));
  data.Write("paf/MARR2.NEW", data.Read("paf/MARR2.DAT"));
  data.Write("paf/VORKEL.SWP", "junk");
  const Files before = data.Snapshot();
  ProgramRun run;
  TypeDirectory(run.console, data.Path() + "paf");
  run.console.Pause(300);
  run.console.Char(' ');
  EXPECT_EQ(run.Run().status, 1);
  EXPECT_EQ(run.Frame(1, 25),
            "The directory holds VORKEL.SWP, the journal of an interrupted replacement of the\n"
            "database files, but it cannot be used:\n"
            "It does not read as a journal.\n"
            "Nor can VORKEL tell from the files whether they are of one generation:\n"
            "  NAME2.DAT present, header whole; NAME2.NEW missing; NAME2.OLD present\n"
            "  INDIV2.DAT present, header whole; INDIV2.NEW present; INDIV2.OLD missing\n"
            "  MARR2.DAT present, header whole; MARR2.NEW present; MARR2.OLD missing\n"
            "NAME2.NEW is missing but INDIV2.NEW and MARR2.NEW are there, as when a\n"
            "replacement is stopped halfway: NAME2.DAT may be a new file.\n"
            "VORKEL has changed nothing. If no run of VORKEL was stopped while it replaced\n"
            "these files, the .NEW files are not needed: delete them. If one was, undo its\n"
            "steps by renaming, in this order:\n"
            "  NAME2.DAT to NAME2.NEW, NAME2.OLD to NAME2.DAT\n"
            "Then delete VORKEL.SWP and start VORKEL again.\n"
            "Do not use the database with other programs until this is put right.\n"
            "\n"
            "Hit any key to continue.\n" +
                std::string(8, '\n'));
  EXPECT_EQ(data.Snapshot(), before);
}

}  // namespace
}  // namespace vorkel::testing
