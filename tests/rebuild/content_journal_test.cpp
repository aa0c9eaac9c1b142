// The journal of the second form: what each file of the swap holds, recorded before the
// first rename, and a recovery that tells the files by their bytes rather than by the
// names that stand; and VORKEL.DCT and the undo record replaced within the swap.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database/checksum.h"
#include "platform/file_system.h"
#include "rebuild/swap.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_recovery.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vorkel {
namespace {

using testing::FaultyFileSystem;
using testing::HardStop;
using testing::AllLines;
using testing::TempDir;
using Files = std::map<std::string, std::string>;

const char* const kStems[] = {"NAME2", "INDIV2", "MARR2"};

// A database with the .OLD files of an earlier run and the .NEW files of this one,
// each file's bytes its own, and a dictionary.
struct Directory {
  TempDir dir;
  std::string path;
  Directory() {
    testing::DatabaseBuilder db;
    db.words = {"NAME", "SMITH"};
    db.individuals = {testing::PersonWith({2})};
    db.marriages = {testing::CoupleWith({2})};
    path = db.WriteTo(dir, "");
    for (const std::string stem : kStems) {
      dir.Write(stem + ".OLD", "the earlier " + stem + ".OLD");
      dir.Write(stem + ".NEW", "the new " + stem + " file");
    }
    dir.Write("VORKEL.DCT", "McDonald\r\n");
  }
};

enum class DictionaryChange { kReplaced, kRemoved };

// The swap as --undo makes it: the .NEW files read back by the caller, which records
// what they hold, and the .DAT files read by the swap; with a new dictionary (or
// VORKEL.DCT deleted) and the undo record.
SwapResult Swap(FileSystem& fs, const std::string& path, DictionaryChange change = DictionaryChange::kReplaced) {
  SwapGate gate;
  gate.verify = [&](SwapFailure& failure, std::array<ContentRecord, 3>& fresh) {
    for (std::size_t f = 0; f < fresh.size(); ++f) {
      const std::string file = path + kStems[f] + ".NEW";
      if (std::string reason; !RecordFileContent(fs, file, fresh[f], reason)) {
        failure = SwapFailure(SwapFailureKind::kCopyUnreadable, file, {}, reason);
        return false;
      }
    }
    return true;
  };
  if (change == DictionaryChange::kReplaced)
    gate.dictionary = "McDonald\r\nJONES\r\n";
  else
    gate.removeDictionary = true;
  gate.recordUndo = true;
  gate.dictionaryBefore = "McDonald\r\n";
  return SwapDatabaseFiles(fs, path, gate);
}

// The mutating calls of an uninterrupted swap, in order.
std::vector<std::string> SwapLog(DictionaryChange change = DictionaryChange::kReplaced) {
  Directory d;
  PosixFileSystem posix;
  FaultyFileSystem counting(posix);
  EXPECT_EQ(Swap(counting, d.path, change).outcome, SwapOutcome::kReplaced);
  return counting.Log();
}

// The directory as a swap killed just before `step` (a line of SwapLog) leaves it.
void KillBefore(const Directory& d, const std::string& step) {
  const std::vector<std::string> log = SwapLog();
  const auto at = std::find(log.begin(), log.end(), step);
  ASSERT_NE(at, log.end()) << step;
  PosixFileSystem posix;
  FaultyFileSystem fs(posix);
  fs.StopAt(static_cast<int>(at - log.begin()) + 1);
  EXPECT_THROW(Swap(fs, d.path), HardStop);
  ASSERT_TRUE(d.dir.Exists("VORKEL.SWP"));
}

TEST(ContentJournal, TheJournalRecordsWhatEachFileHolds) {
  Directory d;
  const Files before = d.dir.Snapshot();
  KillBefore(d, "rename NAME2.OLD NAME2.PRV");
  const std::optional<SwapPlan> plan = ParseJournal(d.dir.Read("VORKEL.SWP"));
  ASSERT_TRUE(plan && plan->contents && plan->dictionary);
  for (std::size_t f = 0; f < 3; ++f) {
    const std::string stem = kStems[f];
    const std::string dat = before.at(stem + ".DAT"), fresh = before.at(stem + ".NEW");
    EXPECT_EQ((*plan->contents)[f].fresh, (ContentRecord{fresh.size(), fresh.size(), ContentChecksum::Of(fresh)}));
    EXPECT_EQ((*plan->contents)[f].replaced, (ContentRecord{dat.size(), dat.size(), ContentChecksum::Of(dat)}));
  }
  const std::string dictionary = "McDonald\r\nJONES\r\n";
  EXPECT_EQ(plan->dictionary->newName, "VORKEL.DCN");
  EXPECT_EQ(plan->dictionary->datName, "VORKEL.DCT");
  EXPECT_EQ(plan->dictionary->fresh,
            (ContentRecord{dictionary.size(), dictionary.size(), ContentChecksum::Of(dictionary)}));
  EXPECT_EQ(d.dir.Read("VORKEL.DCN"), dictionary);
}

// A file that is not the one the journal names, or a name a power cut lost, is no step
// of the swap whatever the names say: the recovery changes nothing and names what each
// file holds. Beside the files an interruption leaves, it rolls back.
TEST(ContentJournal, FilesThatDoNotHoldWhatTheJournalRecordsAreRefusedEachNamed) {
  struct Case {
    const char* what;
    const char* killedBefore;
    std::function<void(const TempDir&)> change;  // none: as the interruption left it
    std::vector<std::string> lines;              // shown, in order (none: rolled back)
  };
  const auto write = [](const char* name, const char* bytes) {
    return [=](const TempDir& dir) { dir.Write(name, bytes); };
  };
  const Case cases[] = {
      {"nothing renamed", "rename NAME2.OLD NAME2.PRV", {}, {}},
      {"nothing renamed, NAME2.DAT then replaced by another file", "rename NAME2.OLD NAME2.PRV",
       write("NAME2.DAT", "another NAME2.DAT"),
       {"  NAME2.DAT: other bytes; NAME2.NEW: the new file; NAME2.OLD: other bytes",
        "  INDIV2.DAT: the file of before; INDIV2.NEW: the new file; INDIV2.OLD: other bytes",
        "  MARR2.DAT: the file of before; MARR2.NEW: the new file; MARR2.OLD: other bytes",
        "  VORKEL.DCN: the new file; VORKEL.DCT: other bytes", "VORKEL has changed nothing.",
        "Put the files of one generation under the .DAT names (the lines above say which"}},
      // As the names stand, NAME2 looks replaced: taken by its names, the swap would be
      // undone by renaming the user's NAME2.DAT away and the earlier NAME2.OLD in.
      {"nothing renamed, NAME2.NEW's name lost", "rename NAME2.OLD NAME2.PRV",
       [](const TempDir& dir) { std::remove((dir.Path() + "NAME2.NEW").c_str()); },
       {"  NAME2.DAT: the file of before; NAME2.NEW: missing; NAME2.OLD: other bytes",
        "NAME2.DAT, INDIV2.DAT and MARR2.DAT all hold the files of before that run:",
        "deleting VORKEL.SWP is enough; then start VORKEL again."}},
      {"NAME2 replaced, INDIV2.DAT then replaced by another file", "rename INDIV2.OLD INDIV2.PRV",
       write("INDIV2.DAT", "another INDIV2.DAT"),
       {"  NAME2.DAT: the new file; NAME2.NEW: missing; NAME2.OLD: the file of before",
        "  INDIV2.DAT: other bytes; INDIV2.NEW: the new file; INDIV2.OLD: other bytes",
        "  Also present: NAME2.PRV (where a replacement keeps an earlier .OLD file)."}},
      {"INDIV2.DAT retired, INDIV2.OLD then replaced by another file", "rename INDIV2.NEW INDIV2.DAT",
       write("INDIV2.OLD", "another INDIV2.OLD"),
       {"  INDIV2.DAT: missing; INDIV2.NEW: the new file; INDIV2.OLD: other bytes"}},
      {"every file set replaced, the new dictionary then lost", "rename VORKEL.DCN VORKEL.DCT",
       [](const TempDir& dir) { std::remove((dir.Path() + "VORKEL.DCN").c_str()); },
       {"  VORKEL.DCN: missing; VORKEL.DCT: other bytes",
        "NAME2.DAT, INDIV2.DAT and MARR2.DAT all hold the new files of that run:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Directory d;
    const Files original = d.dir.Snapshot();
    KillBefore(d, c.killedBefore);
    if (c.change) c.change(d.dir);
    const Files before = d.dir.Snapshot();
    PosixFileSystem fs;
    const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
    if (c.lines.empty()) {
      EXPECT_EQ(result.outcome, RecoveryOutcome::kRolledBack);
      EXPECT_EQ(d.dir.Snapshot(), [&] {
        Files files = original;
        for (const std::string stem : kStems) files.erase(stem + ".NEW");
        return files;
      }());
      continue;
    }
    EXPECT_EQ(result.outcome, RecoveryOutcome::kFailed);
    EXPECT_EQ(d.dir.Snapshot(), before);
    const std::string said = AllLines(result.lines);
    std::size_t from = 0;
    for (const std::string& line : c.lines) {
      const std::size_t at = said.find(line + "\n", from);
      EXPECT_NE(at, std::string::npos) << line << "\n" << said;
      if (at != std::string::npos) from = at;
    }
    EXPECT_EQ(said.find("backup"), std::string::npos) << said;
  }
}

TEST(ContentJournal, AJournalThatRecordsWhatNoFileHoldsIsSetAside) {
  Directory d;
  KillBefore(d, "rename NAME2.OLD NAME2.PRV");
  std::optional<SwapPlan> plan = ParseJournal(d.dir.Read("VORKEL.SWP"));
  ASSERT_TRUE(plan);
  for (FileSetContents& contents : *plan->contents) ++contents.fresh.checksum, ++contents.replaced.checksum;
  ++plan->dictionary->fresh.checksum;
  d.dir.Write("VORKEL.SWP", JournalText(*plan));
  PosixFileSystem fs;
  const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
  EXPECT_EQ(result.outcome, RecoveryOutcome::kJournalSetAside) << AllLines(result.lines);
  EXPECT_EQ(result.journalProblem, JournalProblem::kNothingRecorded);
  EXPECT_EQ(result.journalName, "VORKEL.SWP");
  EXPECT_FALSE(result.journalStillThere);
}

// Killed at any step, the swap and its recovery leave the database files, VORKEL.DCT
// and the undo record of one generation; a recovery that finishes or undoes the swap
// leaves no VORKEL.DCN or VORKEL.UNN (a kill before the journal leaves them as it leaves
// the .NEW files, for the next rebuild to write anew). So for a swap that deletes
// VORKEL.DCT too.
TEST(ContentJournal, TheDictionaryAndUndoRecordAreReplacedWithTheDatabaseFiles) {
  for (const DictionaryChange change : {DictionaryChange::kReplaced, DictionaryChange::kRemoved}) {
    SCOPED_TRACE(change == DictionaryChange::kReplaced ? "VORKEL.DCT replaced" : "VORKEL.DCT deleted");
    Directory reference;
    const Files before = reference.dir.Snapshot();
    PosixFileSystem posix;
    ASSERT_EQ(Swap(posix, reference.path, change).outcome, SwapOutcome::kReplaced);
    const Files after = reference.dir.Snapshot();
    ASSERT_EQ(after.count("VORKEL.DCT"), change == DictionaryChange::kReplaced ? 1u : 0u);
    ASSERT_EQ(after.count("VORKEL.UND"), 1u);
    const auto generation = [](const Files& files, const char* extension) {
      std::vector<std::string> kept;
      for (const std::string stem : kStems)
        kept.push_back(files.count(stem + extension) ? files.at(stem + extension) : "");
      for (const char* name : {"VORKEL.DCT", "VORKEL.UND"}) kept.push_back(files.count(name) ? files.at(name) : "-");
      return kept;
    };
    const std::vector<std::string> log = SwapLog(change);
    std::map<RecoveryOutcome, int> outcomes;
    for (std::size_t n = 1; n <= log.size(); ++n) {
      SCOPED_TRACE("killed before " + log[n - 1]);
      Directory d;
      FaultyFileSystem fs(posix);
      fs.StopAt(static_cast<int>(n));
      EXPECT_THROW(Swap(fs, d.path, change), HardStop);
      const RecoveryResult result = RecoverInterruptedSwap(posix, d.path);
      ++outcomes[result.outcome];
      EXPECT_NE(result.outcome, RecoveryOutcome::kFailed) << AllLines(result.lines);
      if (result.outcome != RecoveryOutcome::kNothingToDo) {
        EXPECT_FALSE(d.dir.Exists("VORKEL.DCN"));
        EXPECT_FALSE(d.dir.Exists("VORKEL.UNN"));
      }
      const std::vector<std::string> now = generation(d.dir.Snapshot(), ".DAT");
      EXPECT_TRUE(now == generation(before, ".DAT") || now == generation(after, ".DAT")) << AllLines(result.lines);
    }
    EXPECT_GT(outcomes[RecoveryOutcome::kRolledBack], 0);
    EXPECT_GT(outcomes[RecoveryOutcome::kCompleted], 0);
    EXPECT_EQ(outcomes[RecoveryOutcome::kFailed], 0);
  }
}

// An undo record is installed only as the journal records it; one that holds other
// bytes is deleted, and the swap is completed all the same.
TEST(ContentJournal, AnUndoRecordThatIsNotAsRecordedIsDeletedAndHoldsNothingBack) {
  Directory d;
  KillBefore(d, "rename VORKEL.UNN VORKEL.UND");
  d.dir.Write("VORKEL.UNN", "other bytes");
  PosixFileSystem fs;
  const RecoveryResult result = RecoverInterruptedSwap(fs, d.path);
  EXPECT_EQ(result.outcome, RecoveryOutcome::kCompleted) << AllLines(result.lines);
  EXPECT_EQ(result.notes, (std::vector<SwapFailure>{SwapFailure(SwapFailureKind::kUndoRecordNotAsRecorded, "VORKEL.UNN")}));
  EXPECT_FALSE(d.dir.Exists("VORKEL.UNN"));
  EXPECT_FALSE(d.dir.Exists("VORKEL.UND"));
  EXPECT_FALSE(d.dir.Exists("VORKEL.SWP"));
  EXPECT_EQ(d.dir.Read("VORKEL.DCT"), "McDonald\r\nJONES\r\n");
}

TEST(SwapJournal, TheSecondFormRoundTripsAndEveryStartOfItIsCut) {
  SwapPlan plan;
  plan.fileSets = {FileSetNames{"name2.dat", "name2.new", "name2.old", "name2.pr3"},
                   FileSetNames{"INDIV2.DAT", "INDIV2.NEW", "INDIV2.OLD", "INDIV2.PRV"},
                   FileSetNames{"MARR2.DAT", "MARR2.NEW", "MARR2.OLD", "MARR2.PRV"}};
  plan.contents = {{{{1460, 1460, 0x9f0c2a77d1e3b4c5}, {1500, 1480, 0}},
                    {{0, 0, 1}, {18446744073709551615u, 18446744073709551615u, 0xffffffffffffffff}},
                    {{92, 92, 7}, {93, 92, 8}}}};
  const std::optional<DictionaryPlan> dictionaries[] = {
      std::nullopt, DictionaryPlan{"VORKEL.DCN", "vorkel.dct", {27, 27, 0x0123456789abcdef}},
      DictionaryPlan{{}, "vorkel.dct", {}, true}};
  for (const auto& [dictionary, undoRecord] :
       {std::pair{0, false}, std::pair{1, false}, std::pair{2, false}, std::pair{0, true}, std::pair{1, true},
        std::pair{2, true}}) {
    SCOPED_TRACE(std::string(dictionary == 0   ? "no dictionary"
                             : dictionary == 1 ? "a new dictionary"
                                               : "VORKEL.DCT deleted") +
                 (undoRecord ? ", an undo record" : ""));
    plan.dictionary = dictionaries[dictionary];
    plan.undoRecord.reset();
    if (undoRecord) plan.undoRecord = CompanionPlan{"vorkel.unn", "VORKEL.UND", {412, 412, 0xfedcba9876543210}};
    const std::string text = JournalText(plan);
    EXPECT_NE(text.find("\r\nnew 1460 9f0c2a77d1e3b4c5\r\nold 1500 1480 0000000000000000\r\n"), std::string::npos)
        << text;
    if (dictionary == 2) {
      EXPECT_NE(text.find("\r\nremove vorkel.dct\r\n"), std::string::npos) << text;
    }
    if (undoRecord) {
      EXPECT_NE(text.find("\r\nundo vorkel.unn VORKEL.UND 412 fedcba9876543210\r\nend\r\n"), std::string::npos)
          << text;
    }
    const std::optional<SwapPlan> parsed = ParseJournal(text);
    ASSERT_TRUE(parsed && parsed->contents);
    EXPECT_EQ(JournalText(*parsed), text);
    EXPECT_EQ(parsed->dictionary.has_value(), dictionary > 0);
    EXPECT_EQ(parsed->dictionary && parsed->dictionary->removes, dictionary == 2);
    EXPECT_EQ(parsed->undoRecord.has_value(), undoRecord);
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
      EXPECT_TRUE(IsCutJournal(text.substr(0, cut))) << cut;
      EXPECT_FALSE(ParseJournal(text.substr(0, cut))) << cut;
    }
    EXPECT_FALSE(IsCutJournal(text));
    // Figures out of form, a record covering more than its file, other names.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"old 1500 1480", "old 1480 1500"},
             {"new 1460", "new 01460"},
             {"9f0c2a77d1e3b4c5", "9F0C2A77D1E3B4C5"},
             {"9f0c2a77d1e3b4c5", "9f0c2a77d1e3b4c"},
             {"18446744073709551615 18446744073709551615", "18446744073709551616 18446744073709551615"},
             {"old 93 92", "old 93 92 "},
             {"new 92 ", "new -92 "}}) {
      std::string changed = text;
      changed.replace(changed.find(from), from.size(), to);
      EXPECT_FALSE(ParseJournal(changed)) << to;
    }
  }
  plan.dictionary = dictionaries[1];
  for (const char* name : {"VORKEL.DCN", "vorkel.unn"}) {
    std::string other = JournalText(plan);
    other.replace(other.find(name), 10, "VORKEL.DAT");
    EXPECT_FALSE(ParseJournal(other)) << name;
  }
  // The first form records no contents, and the dictionary is no part of it.
  plan.contents.reset();
  const std::optional<SwapPlan> first = ParseJournal(JournalText(plan));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->contents || first->dictionary || first->undoRecord);
  EXPECT_EQ(JournalText(plan).substr(0, 18), "VORKEL file swap\r\n");
}

}  // namespace
}  // namespace vorkel
