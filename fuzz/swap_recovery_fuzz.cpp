// The recovery of an interrupted swap. The input gives a database directory:
//   bytes 0-1  bit 5f + i: file i (DAT, NEW, OLD, PRV, PR1) of file set f (NAME2, INDIV2,
//              MARR2) exists, each with content of its own; bit 15: the files (and the
//              journal) have lower-case names
//   byte 2     a fault: bits 6-7 mode (0 none, 1 the nth call of one operation fails,
//              2 the run is killed before its nth change, 3 every call of the operation
//              from the nth on fails), bits 4-5 the operation (rename, remove, flush,
//              read), bits 0-3 n - 1 (bits 0-5 for mode 2)
//   byte 3     bit f: the files of file set f begin with a whole header record (a count
//              of 0 entries), as a database file does; otherwise with text; bit 3:
//              VORKEL.DCT exists, bit 4: VORKEL.DCN, bit 5: VORKEL.UND, bit 6: VORKEL.UNN
//              (each with content of its own)
//   the rest   the journal VORKEL.SWP
// Each file holds its header, if any, and "the file first named " and its name in upper
// case, so that a journal of the second form can record what the files hold.
// Invariant: after the recovery (and, after a fault, one more recovery without faults,
// as the next start makes) the directory is as it was, or its three file sets are all of
// the generation before the swap (the .OLD files of the earlier run back in place, the
// .NEW files, VORKEL.DCN and VORKEL.UNN the journal names deleted, or some of them left
// after a fault), or all of the new one (the previous files as .OLD, VORKEL.DCN renamed
// over VORKEL.DCT when the journal names it, or VORKEL.DCT deleted when it says so, and
// VORKEL.UNN renamed over VORKEL.UND where it holds what the journal records, otherwise
// deleted), with the journal gone in each case; or only
// the journal is renamed to VORKEL.BAD, which happens when NAME2.DAT, INDIV2.DAT and
// MARR2.DAT are a whole generation (every header whole, and no .NEW file a swap stopped
// halfway would still need); and the outcome the recovery answers says which. A journal
// of the second form is finished or undone only where the files hold what it records
// for the step their names show (and, without a fault, always there); beside files none
// of which holds anything it records it counts as damaged. Without a fault, a whole
// generation is never refused unless a journal of the second form records the content
// of a file present, and no line advises the backup while every .DAT file is whole.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "database/checksum.h"
#include "harness/fuzz_check.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_recovery.h"
#include "support/database_builder.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"

namespace {

using namespace vorkel;
using fuzz::Require;
using Files = std::map<std::string, std::string>;

const std::string kDirectory = "/db/";
constexpr const char* kExtensions[5] = {".DAT", ".NEW", ".OLD", ".PRV", ".PR1"};

bool Holds(const Files& files, const std::string& path, const ContentRecord& record);

// The directory as the recovery must leave it when it takes every file set back to the
// generation before the swap (`toNew` false) or on to the new one (`toNew` true), or
// nothing when a file set's files are in no state a swap passes through.
// `recordInstalled` false: the new undo record could not be renamed over VORKEL.UND and
// was deleted (a fault), so VORKEL.UND is as it was.
std::optional<Files> Generation(const Files& files, const SwapPlan& plan, const std::string& journal, bool toNew,
                                bool recordInstalled = true) {
  Files result = files;
  result.erase(journal);
  for (const FileSetNames& names : plan.fileSets) {
    const std::string d = kDirectory + names.datName, n = kDirectory + names.newName,
                      o = kDirectory + names.oldName, s = kDirectory + names.stashName;
    const auto has = [&](const std::string& path) { return files.count(path) != 0; };
    // The files the file set had before the swap, wherever they are now.
    std::string before, fresh, earlierOld;
    bool hadEarlierOld = false;
    if (has(d) && has(n) && !has(s)) {  // untouched
      before = d, fresh = n, earlierOld = o, hadEarlierOld = has(o);
    } else if (has(d) && has(n) && has(s) && !has(o)) {  // earlier .OLD set aside
      before = d, fresh = n, earlierOld = s, hadEarlierOld = true;
    } else if (!has(d) && has(n) && has(o)) {  // database file retired
      before = o, fresh = n, earlierOld = s, hadEarlierOld = has(s);
    } else if (has(d) && !has(n) && has(o)) {  // replaced
      before = o, fresh = d, earlierOld = s, hadEarlierOld = has(s);
    } else {
      return std::nullopt;
    }
    const std::string beforeContent = files.at(before), freshContent = files.at(fresh);
    const std::optional<std::string> earlierContent =
        hadEarlierOld ? std::optional<std::string>(files.at(earlierOld)) : std::nullopt;
    result.erase(d), result.erase(n), result.erase(o), result.erase(s);
    if (toNew) {
      result[d] = freshContent;
      result[o] = beforeContent;
    } else {
      result[d] = beforeContent;
      result[n] = freshContent;
      if (earlierContent) result[o] = *earlierContent;
    }
  }
  // Once complete, the new dictionary is VORKEL.DCT (or VORKEL.DCT is gone), and the new
  // undo record VORKEL.UND where it holds what the journal records (otherwise it is
  // deleted); a rollback deletes them with the .NEW files.
  if (toNew && plan.dictionary && plan.dictionary->removes) {
    result.erase(kDirectory + plan.dictionary->datName);
  } else if (toNew && plan.dictionary) {
    const std::string fresh = kDirectory + plan.dictionary->newName;
    if (const auto it = files.find(fresh); it != files.end()) {
      result[kDirectory + plan.dictionary->datName] = it->second;
      result.erase(fresh);
    }
  }
  if (toNew && plan.undoRecord) {
    const std::string fresh = kDirectory + plan.undoRecord->newName;
    if (const auto it = files.find(fresh); it != files.end()) {
      if (recordInstalled && Holds(files, fresh, plan.undoRecord->fresh))
        result[kDirectory + plan.undoRecord->datName] = it->second;
      result.erase(fresh);
    }
  }
  return result;
}

bool Holds(const Files& files, const std::string& path, const ContentRecord& record) {
  const auto it = files.find(path);
  return it != files.end() && it->second.size() == record.size && record.covered <= record.size &&
         ContentChecksum::Of(std::string_view(it->second).substr(0, record.covered)) == record.checksum;
}

// The step each file set's names show, as Generation reads them: 0 untouched, 1 the
// earlier .OLD set aside, 2 the .DAT file retired, 3 replaced, -1 none.
int StepOf(const Files& files, const FileSetNames& names) {
  const auto has = [&](const std::string& name) { return files.count(kDirectory + name) != 0; };
  const bool d = has(names.datName), n = has(names.newName), o = has(names.oldName), s = has(names.stashName);
  if (d && n && !s) return 0;
  if (d && n && s && !o) return 1;
  if (!d && n && o) return 2;
  if (d && !n && o) return 3;
  return -1;
}

// For a journal of the second form: whether the files hold what it records for the
// step their names show (the file of before and the new file where that step keeps
// them, and the new dictionary), with the file sets in the order of one swap.
bool Explained(const Files& files, const SwapPlan& plan) {
  bool allReplaced = true;
  int working = -1;  // the first file set not replaced
  for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
    const FileSetNames& names = plan.fileSets[f];
    const FileSetContents& contents = (*plan.contents)[f];
    const int step = StepOf(files, names);
    if (step < 0) return false;
    const std::string before = step < 2 ? names.datName : names.oldName;
    const std::string fresh = step < 3 ? names.newName : names.datName;
    if (!Holds(files, kDirectory + before, contents.replaced) || !Holds(files, kDirectory + fresh, contents.fresh))
      return false;
    if (step != 3 && working < 0) working = static_cast<int>(f);
    if (working >= 0 && static_cast<int>(f) > working && step != 0) return false;
    allReplaced = allReplaced && step == 3;
  }
  if (!plan.dictionary || plan.dictionary->removes) return true;
  const std::string fresh = kDirectory + plan.dictionary->newName;
  if (Holds(files, fresh, plan.dictionary->fresh)) return true;
  return allReplaced && files.count(fresh) == 0 &&
         Holds(files, kDirectory + plan.dictionary->datName, plan.dictionary->fresh);
}

// For a journal of the second form: whether a file it names holds what it records.
bool HoldsRecorded(const Files& files, const SwapPlan& plan) {
  for (std::size_t f = 0; f < plan.fileSets.size(); ++f) {
    const FileSetNames& names = plan.fileSets[f];
    for (const std::string* name : {&names.datName, &names.newName, &names.oldName})
      for (const ContentRecord* record : {&(*plan.contents)[f].fresh, &(*plan.contents)[f].replaced})
        if (Holds(files, kDirectory + *name, *record)) return true;
  }
  return plan.dictionary && !plan.dictionary->removes &&
         (Holds(files, kDirectory + plan.dictionary->newName, plan.dictionary->fresh) ||
          Holds(files, kDirectory + plan.dictionary->datName, plan.dictionary->fresh));
}

// The files of `expected` with the .NEW files named in `newFiles` taken out: all of
// them (`all`), or those that `after` no longer holds.
Files WithoutNewFiles(const Files& expected, const std::vector<std::string>& newFiles, const Files& after, bool all) {
  Files result = expected;
  for (const std::string& path : newFiles)
    if (all || after.count(path) == 0) result.erase(path);
  return result;
}

struct Allowed {
  Files original;
  bool contentJournal = false;  // a journal of the second form
  bool explained = false;       // ... beside files that hold what it records for their step
  bool holdsRecorded = false;   // ... beside a file that holds something it records
  std::optional<Files> old, fresh;      // all of the generation before the swap, all new
  std::optional<Files> freshKeptRecord;  // all new, but after a fault the undo record as it was
  std::vector<std::string> oldNewFiles;  // the .NEW files of `old`, which the rollback deletes
  std::optional<Files> withoutJournal;  // a cut journal that was removed, before any rename
  std::vector<std::string> newFiles;    // the three .NEW files, which go with a cut journal
  Files setAside;                       // the journal renamed to VORKEL.BAD
  bool whole = false;                   // the .DAT files are a whole generation
  bool datWhole = false;                // every .DAT file is present with a whole header
};

// `strict`: no fault was injected, so a rollback deletes every .NEW file it names.
bool RolledBack(const Files& after, const Allowed& allowed, bool strict) {
  if (allowed.old && after == WithoutNewFiles(*allowed.old, allowed.oldNewFiles, after, strict)) return true;
  return allowed.withoutJournal && after == WithoutNewFiles(*allowed.withoutJournal, allowed.newFiles, after, strict);
}

void CheckOutcome(const RecoveryResult& result, const Files& before, const Files& after, const Allowed& allowed,
                  bool strict, const std::string& when) {
  const bool asBefore = after == before;
  switch (result.outcome) {
    case RecoveryOutcome::kNothingToDo:
      Require(asBefore, when + ": nothing to do, but the directory changed");
      break;
    case RecoveryOutcome::kCompleted:
      Require((allowed.fresh && after == *allowed.fresh) ||
                  (!strict && allowed.freshKeptRecord && after == *allowed.freshKeptRecord),
              when + ": completed, but the database is not all new");
      Require(!allowed.contentJournal || allowed.explained, when + ": completed files that hold other contents");
      break;
    case RecoveryOutcome::kRolledBack:
      Require(RolledBack(after, allowed, strict),
              when + ": rolled back, but the database is not all as before the swap");
      Require(!allowed.contentJournal || allowed.explained,
              when + ": rolled back files that hold other contents");
      break;
    case RecoveryOutcome::kJournalSetAside:
      Require(allowed.whole, when + ": the journal was set aside beside files that are not a whole generation");
      Require(after == allowed.setAside, when + ": the journal was set aside, but the directory is not as it was");
      break;
    case RecoveryOutcome::kFailed:
      Require(!result.lines.empty() || result.failedStep != RecoveryStep::kNone, when + ": failed without saying why");
      Require(!strict || !allowed.whole || (allowed.contentJournal && allowed.holdsRecorded),
              when + ": a whole generation was refused");
      Require(!strict || !allowed.explained, when + ": files that hold what the journal records were refused");
      break;
  }
  if (allowed.datWhole)
    for (const std::string& line : result.lines)
      Require(line.find("backup") == std::string::npos, when + ": the backup advised beside whole .DAT files");
}

bool IsAllowed(const Files& files, const Allowed& allowed) {
  return files == allowed.original || RolledBack(files, allowed, false) ||
         (allowed.fresh && files == *allowed.fresh) || (allowed.freshKeptRecord && files == *allowed.freshKeptRecord) ||
         files == allowed.setAside;
}

// NAME2.DAT, INDIV2.DAT and MARR2.DAT a whole generation: all present with whole
// headers, and not left as a swap stopped after NAME2 or INDIV2 leaves them (the
// file sets up to there without their .NEW and with their .OLD, the rest with a .NEW).
bool WholeGeneration(unsigned present, unsigned wholeHeaders) {
  const auto has = [&](int f, int i) { return (present & (1u << (5 * f + i))) != 0; };
  for (int f = 0; f < 3; ++f)
    if (!has(f, 0) || (wholeHeaders & (1u << f)) == 0) return false;
  for (int k = 1; k < 3; ++k) {
    bool stoppedThere = true;
    for (int f = 0; f < 3; ++f) stoppedThere = stoppedThere && (f < k ? !has(f, 1) && has(f, 2) : has(f, 1));
    if (stoppedThere) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned present = data[0] | (data[1] << 8);
  const bool lower = (present & 0x8000) != 0;
  const unsigned wholeHeaders = data[3] & 7;
  const std::string journalText(reinterpret_cast<const char*>(data) + 4, size - 4);
  const auto named = [&](const std::string& name) { return kDirectory + (lower ? LowerAscii(name) : name); };

  testing::MemoryFileSystem memory;
  const std::string journal = named("VORKEL.SWP");
  memory.Put(journal, journalText);
  constexpr int kRecordLengths[3] = {21, 92, 28};
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < 5; ++i) {
      if ((present & (1u << (5 * f + i))) == 0) continue;
      const std::string name = std::string(kDatabaseFileStems[static_cast<std::size_t>(f)]) + kExtensions[i];
      const std::string header = (wholeHeaders & (1u << f)) != 0 ? testing::HeaderRecord(0, kRecordLengths[f]) : "";
      memory.Put(named(name), header + "the file first named " + name);
    }
  }
  for (const auto& [bit, name] : {std::pair{0x08, "VORKEL.DCT"}, std::pair{0x10, "VORKEL.DCN"},
                                  std::pair{0x20, "VORKEL.UND"}, std::pair{0x40, "VORKEL.UNN"}})
    if ((data[3] & bit) != 0) memory.Put(named(name), std::string("the file first named ") + name);

  Allowed allowed;
  allowed.original = memory.Files();
  allowed.whole = WholeGeneration(present, wholeHeaders);
  allowed.datWhole = (present & 0x0421) == 0x0421 && wholeHeaders == 7;
  allowed.setAside = allowed.original;
  allowed.setAside.erase(journal);
  allowed.setAside[named("VORKEL.BAD")] = journalText;
  if (const std::optional<SwapPlan> plan = ParseJournal(journalText)) {
    allowed.old = Generation(allowed.original, *plan, journal, false);
    allowed.fresh = Generation(allowed.original, *plan, journal, true);
    if (plan->undoRecord) allowed.freshKeptRecord = Generation(allowed.original, *plan, journal, true, false);
    for (const FileSetNames& names : plan->fileSets) allowed.oldNewFiles.push_back(kDirectory + names.newName);
    if (plan->dictionary && !plan->dictionary->removes)
      allowed.oldNewFiles.push_back(kDirectory + plan->dictionary->newName);
    if (plan->undoRecord) allowed.oldNewFiles.push_back(kDirectory + plan->undoRecord->newName);
    allowed.contentJournal = plan->contents.has_value();
    allowed.explained = allowed.contentJournal && Explained(allowed.original, *plan);
    allowed.holdsRecorded = allowed.contentJournal && HoldsRecorded(allowed.original, *plan);
  } else {
    allowed.withoutJournal = allowed.original;
    allowed.withoutJournal->erase(journal);
    for (const char* stem : kDatabaseFileStems) allowed.newFiles.push_back(named(std::string(stem) + ".NEW"));
    allowed.newFiles.push_back(named("VORKEL.DCN"));
    allowed.newFiles.push_back(named("VORKEL.UNN"));
  }

  const unsigned mode = data[2] >> 6;
  testing::FaultyFileSystem faulty(memory);
  constexpr testing::FileOperation kOperations[4] = {testing::FileOperation::kRename, testing::FileOperation::kRemove,
                                                     testing::FileOperation::kFlush, testing::FileOperation::kRead};
  if (mode == 1 || mode == 3)
    faulty.FailCall(kOperations[(data[2] >> 4) & 3], (data[2] & 0x0F) + 1, "Input/output error", mode == 3);
  if (mode == 2) faulty.StopAt((data[2] & 0x3F) + 1);

  std::optional<RecoveryResult> first;
  try {
    first = RecoverInterruptedSwap(faulty, kDirectory);
  } catch (const testing::HardStop&) {
  }
  const Files afterFirst = memory.Files();
  if (first) {
    CheckOutcome(*first, allowed.original, afterFirst, allowed, mode == 0, "the recovery");
    if (mode == 0 && first->outcome == RecoveryOutcome::kFailed)
      Require(afterFirst == allowed.original, "the recovery refused, but changed the directory");
  }
  if (mode != 0) {
    // The next start, on the directory as the fault left it.
    const RecoveryResult next = RecoverInterruptedSwap(memory, kDirectory);
    const Files afterNext = memory.Files();
    CheckOutcome(next, afterFirst, afterNext, allowed, false, "the recovery after a fault");
    if (next.outcome == RecoveryOutcome::kFailed)
      Require(afterNext == afterFirst, "the recovery after a fault refused, but changed the directory");
    Require(IsAllowed(afterNext, allowed), "after a fault and the next start the database is of two generations");
  } else {
    Require(IsAllowed(afterFirst, allowed), "after the recovery the database is of two generations");
  }
  return 0;
}
