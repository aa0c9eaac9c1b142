// The recovery beside a journal it cannot take (damaged, foreign, not a file of its
// own): the files present decide, the journal is set aside or the run refused; and a
// recovery that rolls back deletes the interrupted run's .NEW files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "platform/file_system.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_recovery.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vorkel {
namespace {

using testing::AllLines;
using testing::TempDir;
using Files = std::map<std::string, std::string>;

// A sound database in a directory of its own, with the other files a case asks for
// (each holding its own name), and no .NEW or .OLD file otherwise.
struct Directory {
  // The tests read, write and snapshot through this object, while the recovery is given only the
  // path below.
  TempDir dir;
  // Used as a bare prefix: file names are appended straight to it, so it has to end in a
  // separator.
  std::string path;
  // The missing files are removed last, after the database and the other files are written, so a
  // name given in both sets ends up absent.
  explicit Directory(const std::set<std::string>& others = {}, const std::set<std::string>& missing = {}) {
    testing::DatabaseBuilder db;
    db.words = {"NAME", "SMITH"};
    db.individuals = {testing::PersonWith({2})};
    db.marriages = {testing::CoupleWith({2})};
    path = db.WriteTo(dir, "");
    // Text unique to each name lets a snapshot show a swap of two files, which a check for
    // presence alone would miss.
    for (const std::string& name : others) dir.Write(name, "the file first named " + name);
    for (const std::string& name : missing) std::filesystem::remove(path + name);
  }
  // The snapshot with the journal under the set-aside name.
  Files SetAside(const Files& before, const std::string& from = "VORKEL.SWP", const std::string& to = "VORKEL.BAD") {
    // Works on a copy, so the caller's snapshot stays as taken. The assignment overwrites an entry
    // already under the set-aside name, as when an earlier VORKEL.BAD is replaced, and at() throws
    // if the journal was not in the snapshot.
    Files files = before;
    files[to] = files.at(from);
    files.erase(from);
    return files;
  }
};

const std::string kJournal =
    "VORKEL file swap\r\nNAME2.DAT NAME2.NEW NAME2.OLD NAME2.PRV\r\nINDIV2.DAT INDIV2.NEW INDIV2.OLD "
    "INDIV2.PRV\r\nMARR2.DAT MARR2.NEW MARR2.OLD MARR2.PRV\r\nend\r\n";

const std::set<std::string> kAllNew{"NAME2.NEW", "INDIV2.NEW", "MARR2.NEW"};
const std::set<std::string> kAllOld{"NAME2.OLD", "INDIV2.OLD", "MARR2.OLD"};

// The first set is taken by value, so the constants passed in are copied and never altered.
std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The journal holds nothing usable, so only the names present can tell how far a swap went. A set
// counts as replaced when its .NEW is gone and its .OLD is there, and sets are replaced in the
// order NAME2, INDIV2, MARR2. A pattern that this order could leave half done refuses the run; one
// that it could not leave, or that needs no more renaming, lets the journal be set aside.
TEST(DamagedJournal, TheFilesPresentDecideWhetherItIsSetAsideOrTheRunRefused) {
  struct Case {
    const char* what;
    std::set<std::string> others, missing;
    // True expects the journal's rename to be the only change; false expects a failed recovery and
    // a directory exactly as it was.
    bool setAside;
    // Matched with a newline after it, so the text must reach the end of a shown line, though it
    // may begin partway through one.
    const char* line;  // a line the user is shown
  };
  // Small differences decide. INDIV2.NEW and MARR2.NEW without any .OLD are leftovers, because
  // NAME2 was never moved aside; the same two with every .OLD present mean a swap that stopped
  // after NAME2. With only INDIV2.NEW gone, NAME2 would have been skipped, which no swap does.
  const Case cases[] = {
      {"no .NEW file", kAllOld, {}, true, "and no .NEW file is waiting to replace one."},
      {"every .NEW beside its .DAT: nothing renamed", Union(kAllNew, kAllOld), {}, true,
       "and their .NEW files are all still beside them: none had been replaced."},
      {"a finished swap whose tidying stopped", Union(kAllOld, {"NAME2.PRV", "MARR2.PR1"}), {}, true,
       "and no .NEW file is waiting to replace one."},
      {"the earlier NAME2.OLD set aside, nothing else renamed",
       Union(kAllNew, {"NAME2.PRV", "INDIV2.OLD", "MARR2.OLD"}), {}, true,
       "(NAME2.PRV may be the NAME2.OLD of before, kept aside by the replacement.)"},
      {"INDIV2.NEW and MARR2.NEW left by a rebuild, no .OLD", {"INDIV2.NEW", "MARR2.NEW"}, {}, true,
       "and no .NEW file there is one that a replacement would still need."},
      {"INDIV2 alone looks replaced: no swap goes so", Union(kAllOld, {"NAME2.NEW", "MARR2.NEW"}), {}, true,
       "and no .NEW file there is one that a replacement would still need."},
      {"stopped after NAME2", Union(kAllOld, {"INDIV2.NEW", "MARR2.NEW"}), {}, false,
       "  NAME2.DAT to NAME2.NEW, NAME2.OLD to NAME2.DAT"},
      {"stopped after INDIV2, with an earlier NAME2.OLD set aside", Union(kAllOld, {"MARR2.NEW", "NAME2.PRV"}), {},
       false, "NAME2.NEW and INDIV2.NEW are missing but MARR2.NEW is there, as when a"},
      {"INDIV2.DAT between two steps", Union(kAllOld, kAllNew), {"INDIV2.DAT"}, false,
       "  INDIV2.DAT missing; INDIV2.NEW present; INDIV2.OLD present"},
      {"no database at all", {}, {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}, false,
       "  NAME2.DAT missing; NAME2.NEW missing; NAME2.OLD missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Directory d(c.others, c.missing);
    // Text that is not even the start of a journal. An empty or cut one would be rolled back
    // instead, as the rollback test below shows.
    d.dir.Write("VORKEL.SWP", "junk");
    // Taken after the journal is written, so the comparison covers the journal as well as the
    // database files.
    const Files before = d.dir.Snapshot();
    PosixFileSystem fs;
    const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
    const std::string said = AllLines(result.lines);
    EXPECT_NE(said.find(std::string(c.line) + "\n"), std::string::npos) << said;
    if (c.setAside) {
      EXPECT_EQ(result.outcome, RecoveryOutcome::kJournalSetAside);
      // The whole directory is compared, so leftover .NEW, .OLD and .PRV files must survive the
      // setting aside.
      EXPECT_EQ(d.dir.Snapshot(), d.SetAside(before));
      EXPECT_NE(said.find("The database is intact."), std::string::npos) << said;
    } else {
      EXPECT_EQ(result.outcome, RecoveryOutcome::kFailed);
      // A refusal keeps the journal under its own name too.
      EXPECT_EQ(d.dir.Snapshot(), before);
    }
    // The backup is the advice only where a database file is missing or not whole.
    EXPECT_EQ(said.find("backup") != std::string::npos, !c.missing.empty()) << said;
  }
}

TEST(DamagedJournal, AHeaderThatIsNotWholeOrCannotBeReadIsNamed) {
  {
    // The same names as the "no .NEW file" case above, which ends with the journal set aside. Here
    // the header of MARR2.DAT alone turns the result into a refusal.
    Directory d(kAllOld);
    // Overwrites the sound MARR2.DAT of the builder. The file is still present, so only a look at
    // its header can tell that it is not whole.
    d.dir.Write("MARR2.DAT", testing::HeaderRecord(3, 28) + std::string(28, 'x'));
    d.dir.Write("VORKEL.SWP", "junk");
    const Files before = d.dir.Snapshot();
    PosixFileSystem fs;
    const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
    EXPECT_EQ(result.outcome, RecoveryOutcome::kFailed);
    const std::string said = AllLines(result.lines);
    // Matched as one string, which fixes the order of the three sets and allows no line between
    // them.
    EXPECT_NE(said.find("Nor are the database files a whole set:\n"
                        "  NAME2.DAT present, header whole; NAME2.NEW missing; NAME2.OLD present\n"
                        "  INDIV2.DAT present, header whole; INDIV2.NEW missing; INDIV2.OLD present\n"
                        "  MARR2.DAT present, header not whole; MARR2.NEW missing; MARR2.OLD present\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(d.dir.Snapshot(), before);
  }
  // A file that cannot be read may be whole: no backup is advised for it.
  Directory d(kAllOld);
  d.dir.Write("VORKEL.SWP", "junk");
  const Files before = d.dir.Snapshot();
  PosixFileSystem posix;
  testing::FaultyFileSystem fs(posix);
  // INDIV2.DAT stays on disk and only reading it fails, so it must be reported as unreadable,
  // neither missing nor damaged.
  fs.FailPath(testing::FileOperation::kRead, "/INDIV2.DAT", "Input/output error");
  const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
  EXPECT_EQ(result.outcome, RecoveryOutcome::kFailed);
  const std::string said = AllLines(result.lines);
  EXPECT_NE(said.find("Nor can VORKEL read the database files to judge them:\n"
                      "  NAME2.DAT present, header whole; NAME2.NEW missing; NAME2.OLD present\n"
                      "  INDIV2.DAT present, unreadable; INDIV2.NEW missing; INDIV2.OLD present\n"
                      "  MARR2.DAT present, header whole; MARR2.NEW missing; MARR2.OLD present\n"
                      "INDIV2.DAT cannot be read: Input/output error.\n"
                      "VORKEL has changed nothing. Once the files can be read, start VORKEL again.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("backup"), std::string::npos) << said;
  // The snapshot does not go through the faulty file system, so INDIV2.DAT can be compared
  // although the recovery could not read it.
  EXPECT_EQ(d.dir.Snapshot(), before);
}

TEST(DamagedJournal, AJournalThatIsNoFileOfItsOwnOrCannotBeReadIsNeverTaken) {
  // On disk a complete journal whose swap had replaced all three file sets: taken as
  // it stands, it would be completed. Read through a link, or not read, it decides
  // nothing; the database files are whole, so it is set aside.
  struct Case {
    const char* what;
    // Handed straight to RecoverFromJournal in place of a read from disk, so the same directory
    // serves every case and only this value differs.
    JournalRead read;
    RecoveryOutcome outcome;
    JournalProblem problem;  // with the read's reason
  };
  // The first flag is false for a link, the second when no text was obtained. The third case
  // carries the complete text and is still refused as a journal, so being a file of its own counts
  // before the content does.
  const Case cases[] = {
      {"a file of its own", {"VORKEL.SWP", true, true, kJournal, ""}, RecoveryOutcome::kCompleted,
       JournalProblem::kNone},
      {"a link", {"VORKEL.SWP", false, false, "", "a symbolic link"}, RecoveryOutcome::kJournalSetAside,
       JournalProblem::kNotOwnFile},
      {"read through a link", {"VORKEL.SWP", false, true, kJournal, "a symbolic link"},
       RecoveryOutcome::kJournalSetAside, JournalProblem::kNotOwnFile},
      {"unreadable", {"VORKEL.SWP", true, false, "", "Permission denied"}, RecoveryOutcome::kJournalSetAside,
       JournalProblem::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Directory d(kAllOld);
    d.dir.Write("VORKEL.SWP", kJournal);
    const Files before = d.dir.Snapshot();
    PosixFileSystem fs;
    const RecoveryResult result = RecoverFromJournal(fs, d.path, c.read);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.journalProblem, c.problem);
    // Only a journal that was not taken has a reason to pass on and a set-aside name to check; the
    // completed case is judged by its outcome and problem alone.
    if (c.problem != JournalProblem::kNone) {
      EXPECT_EQ(result.journalReason, c.read.reason);
      EXPECT_EQ(d.dir.Snapshot(), d.SetAside(before));
    }
  }
}

TEST(DamagedJournal, TheSetAsideNameFollowsTheDatabaseAndReplacesOnlyAnEarlierOne) {
  PosixFileSystem fs;
  {
    SCOPED_TRACE("lower-case names");
    Directory d;
    // All three database files are renamed, so the directory gives one consistent sign of lower
    // case, which the set-aside name must then follow.
    for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) {
      std::filesystem::rename(d.path + name, d.path + LowerAscii(name));
    }
    d.dir.Write("vorkel.swp", "junk");
    const Files before = d.dir.Snapshot();
    EXPECT_EQ(RecoverInterruptedSwap(fs, d.path).outcome, RecoveryOutcome::kJournalSetAside);
    EXPECT_EQ(d.dir.Snapshot(), d.SetAside(before, "vorkel.swp", "vorkel.bad"));
  }
  {
    SCOPED_TRACE("a journal set aside before");
    Directory d;
    // Its text differs from "junk", so the comparison shows that the newer journal took the place
    // of the earlier one.
    d.dir.Write("VORKEL.BAD", "set aside by an earlier run");
    d.dir.Write("VORKEL.SWP", "junk");
    const Files before = d.dir.Snapshot();
    EXPECT_EQ(RecoverInterruptedSwap(fs, d.path).outcome, RecoveryOutcome::kJournalSetAside);
    EXPECT_EQ(d.dir.Snapshot(), d.SetAside(before));
  }
  {
    SCOPED_TRACE("a directory under the set-aside name");
    Directory d;
    // A file cannot be renamed over a directory, which makes the set-aside fail without a faulty
    // file system.
    d.dir.MakeDirectory("VORKEL.BAD");
    d.dir.Write("VORKEL.SWP", "junk");
    const Files before = d.dir.Snapshot();
    const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
    EXPECT_EQ(result.outcome, RecoveryOutcome::kFailed);
    EXPECT_EQ(result.failedStep, RecoveryStep::kJournalNotSetAside);
    EXPECT_EQ(result.failure.kind, SwapFailureKind::kRenameFailed);
    EXPECT_EQ(result.failure.file, "VORKEL.SWP");
    EXPECT_EQ(result.failure.other, "VORKEL.BAD");
    // The wording comes from the system, so the test asks only that there is some.
    EXPECT_FALSE(result.failure.reason.empty());
    const std::string said = AllLines(result.lines);
    EXPECT_EQ(said.find("backup"), std::string::npos) << said;
    EXPECT_EQ(d.dir.Snapshot(), before);
  }
}

// Whether the journal is cut or complete, the rollback must bring back the earlier database,
// remove the journal and delete the new files. Each case runs twice, the second time with one
// deletion failing.
TEST(Recovery, ARollbackDeletesTheNewFilesOfTheInterruptedRun) {
  struct Case {
    const char* what;
    std::set<std::string> others;  // besides the three .DAT files
    std::string journal;
  };
  // The third journal keeps 70 bytes: 59 for the title and NAME2 lines, then "INDIV2.DAT " with
  // its space. A cut journal goes with all three .NEW files in place, while the complete one goes
  // with a swap that had replaced NAME2 only.
  const Case cases[] = {
      {"an empty journal", kAllNew, ""},
      {"a journal cut in its title", kAllNew, "VORKEL fi"},
      {"a journal cut in a file set's line", kAllNew, kJournal.substr(0, 70)},
      {"NAME2 replaced, INDIV2 and MARR2 untouched", Union(kAllOld, {"INDIV2.NEW", "MARR2.NEW"}), kJournal},
  };
  for (const bool failingRemoval : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (failingRemoval ? ", INDIV2.NEW cannot be deleted" : ""));
      Directory d(c.others);
      d.dir.Write("VORKEL.SWP", c.journal);
      // Finds the text NAME2.DAT must hold in the end. With NAME2.NEW still waiting, NAME2.DAT was
      // never replaced; without it, the earlier database is in NAME2.OLD. In the last case
      // NAME2.DAT must therefore end with "the file first named NAME2.OLD".
      const std::string databaseBefore = d.dir.Read(c.others.count("NAME2.NEW") ? "NAME2.DAT" : "NAME2.OLD");
      PosixFileSystem posix;
      testing::FaultyFileSystem fs(posix);
      // One failed deletion must neither change the outcome nor keep MARR2.NEW, which comes after
      // it, from being deleted.
      if (failingRemoval) fs.FailPath(testing::FileOperation::kRemove, "/INDIV2.NEW", "Permission denied");
      const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
      EXPECT_EQ(result.outcome, RecoveryOutcome::kRolledBack);
      EXPECT_EQ(d.dir.Read("NAME2.DAT"), databaseBefore);
      EXPECT_FALSE(d.dir.Exists("VORKEL.SWP"));
      EXPECT_FALSE(d.dir.Exists("NAME2.NEW"));
      EXPECT_FALSE(d.dir.Exists("MARR2.NEW"));
      EXPECT_EQ(d.dir.Exists("INDIV2.NEW"), failingRemoval);
      const std::string said = AllLines(result.lines);
      // NAME2.NEW is named in the last case too, though it was absent at the start: undoing the
      // NAME2 step gives that name back to the new file before it is deleted.
      const std::string expected =
          failingRemoval ? "That run's new files NAME2.NEW and MARR2.NEW have been deleted.\n"
                           "That run's new file INDIV2.NEW cannot be deleted: Permission denied.\n"
                           "The database does not need it; delete it when you can.\n"
                         : "That run's new files NAME2.NEW, INDIV2.NEW and MARR2.NEW have been deleted.\n";
      EXPECT_NE(said.find(expected), std::string::npos) << said;
    }
  }
}

TEST(SwapJournal, ACutJournalIsTheStartOfOneAndNothingElse) {
  SwapPlan plan;
  // Lower-case names and a .pr3 name show that the check cannot rest on one fixed text.
  plan.fileSets = {FileSetNames{"name2.dat", "name2.new", "name2.old", "name2.pr3"},
                   FileSetNames{"INDIV2.DAT", "INDIV2.NEW", "INDIV2.OLD", "INDIV2.PRV"},
                   FileSetNames{"MARR2.DAT", "MARR2.NEW", "MARR2.OLD", "MARR2.PRV"}};
  const std::string text = JournalText(plan);
  // Tries every length from 0 to one byte short of the whole, so the empty journal counts as cut
  // and the complete one does not.
  for (std::size_t cut = 0; cut < text.size(); ++cut) EXPECT_TRUE(IsCutJournal(text.substr(0, cut))) << cut;
  // Near misses: the whole text, text after the end, a title ended by LF without CR, a wrong
  // character after a good start, and a second name that does not belong to the NAME2 set. With
  // the title's 18 bytes, the cut at 40 falls 22 bytes into the first set's line, after "na" of
  // name2.old.
  for (const std::string& other : {text, text + "x", std::string("junk"), std::string("VORKEL file swap\n"),
                                   text.substr(0, 40) + "x", std::string("VORKEL file swap\r\nNAME2.DAT INDIV2")})
    EXPECT_FALSE(IsCutJournal(other)) << other;
}

}  // namespace
}  // namespace vorkel
