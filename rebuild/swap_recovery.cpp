#include "rebuild/swap_recovery.h"

#include <optional>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "rebuild/damaged_journal.h"
#include "rebuild/swap_contents.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_steps.h"

namespace vorkel {
namespace {

const char* const kInterrupted = kInterruptedSwap;

RecoveryResult Failed(std::vector<std::string> lines) {
  lines.push_back(kDoNotUseDatabase);
  return {RecoveryOutcome::kFailed, std::move(lines)};
}

RecoveryResult FailedStep(RecoveryStep step, SwapFailure failure, std::vector<std::string> state = {}) {
  RecoveryResult result{RecoveryOutcome::kFailed};
  result.failedStep = step;
  result.failure = std::move(failure);
  result.state = std::move(state);
  return result;
}

// The journal and the directory's flush after deleting it.
bool RemoveJournal(FileSystem& fs, const std::string& directory, const std::string& journal, SwapFailure& error) {
  std::string reason;
  if (!fs.RemoveFile(journal, reason)) {
    error = SwapFailure(SwapFailureKind::kJournalUndeletable, {}, {}, reason);
    return false;
  }
  if (!FlushDirectory(fs, directory, reason)) {
    error = SwapFailure(SwapFailureKind::kDirectoryUnflushed, {}, {}, reason);
    return false;
  }
  return true;
}

// The file sets are replaced in order, so an interrupted swap leaves the file sets before
// the one it was working on replaced and the file sets after it untouched.
bool StatesFitOneSwap(const std::vector<FileSetState>& states) {
  std::size_t working = 0;
  while (working < states.size() && states[working] == FileSetState::kReplaced) ++working;
  if (working < states.size() && states[working] == FileSetState::kUnknown) return false;
  for (std::size_t f = working + 1; f < states.size(); ++f)
    if (states[f] != FileSetState::kUntouched) return false;
  return true;
}

// The three .NEW files, when they stand beside the three .DAT files as they do before
// a swap's first rename, and the new dictionary when there is one; nullopt otherwise.
std::optional<std::vector<std::string>> NewFilesBesideDatabase(FileSystem& fs, const std::string& directory) {
  std::vector<std::string> newNames;
  for (const char* stem : kDatabaseFileStems) {
    const std::string fresh = FindFileIgnoringCase(fs, directory, stem + std::string(kNewExtension));
    if (fresh.empty() || FindFileIgnoringCase(fs, directory, stem + std::string(kDatExtension)).empty())
      return std::nullopt;
    newNames.push_back(fresh);
  }
  if (std::string dictionary = FindFileIgnoringCase(fs, directory, kNewDictionaryFile); !dictionary.empty())
    newNames.push_back(std::move(dictionary));
  return newNames;
}

// The new undo record of a swap that was undone or never began: deleted without a word,
// as it is the program's own note rather than a file of the user's (one that stays is
// harmless: only a journal naming it installs it).
void RemoveNewUndoRecord(FileSystem& fs, const std::string& directory, const std::string& name) {
  std::string ignored;
  if (!name.empty() && fs.IsFile(directory + name)) fs.RemoveFile(directory + name, ignored);
}

// A journal that records what the files held, beside files that do not stand as its
// swap leaves them at any step: nothing is done on a guess.
RecoveryResult RefuseUnexplained(const std::string& journal, const SwapHolding& holding) {
  std::vector<std::string> lines{kInterrupted,
                                 "Its journal " + journal + " records what each file held, but the files do not stand",
                                 "as that replacement leaves them at any step, so VORKEL can neither finish",
                                 "nor undo it. What each file holds (the new file: the one that run wrote; the",
                                 "file of before: the .DAT file it was replacing):"};
  for (const std::string& line : DescribeHolding(holding)) lines.push_back("  " + line);
  bool allBefore = true, allNew = true;
  for (const FileSetHolding& fileSet : holding.fileSets) {
    allBefore = allBefore && (fileSet.dat.held == Held::kBefore || fileSet.dat.held == Held::kBoth);
    allNew = allNew && (fileSet.dat.held == Held::kNew || fileSet.dat.held == Held::kBoth);
  }
  bool unreadable = false;
  for (const FileSetHolding& fileSet : holding.fileSets)
    for (const HeldFile* file : {&fileSet.dat, &fileSet.fresh, &fileSet.old})
      unreadable = unreadable || file->held == Held::kUnreadable;
  lines.push_back("VORKEL has changed nothing.");
  if (unreadable) {
    lines.push_back("Once the files can be read, start VORKEL again.");
  } else if (allBefore || allNew) {
    lines.push_back(std::string("NAME2.DAT, INDIV2.DAT and MARR2.DAT all hold ") +
                    (allBefore ? "the files of before that run:" : "the new files of that run:"));
    lines.push_back("deleting " + journal + " is enough; then start VORKEL again.");
  } else {
    lines.push_back("Put the files of one generation under the .DAT names (the lines above say which");
    lines.push_back("file holds what), then delete " + journal + " and start VORKEL again.");
  }
  return Failed(std::move(lines));
}

// A journal cut short while it was written: the run stopped after its new files were
// written and before any rename, so the database files are as they were, and the .NEW
// files are that run's.
RecoveryResult RecoverFromCutJournal(FileSystem& fs, const std::string& directory, const std::string& journal,
                                     const std::vector<std::string>& newNames) {
  SwapFailure error;
  if (!RemoveJournal(fs, directory, journal, error)) return FailedStep(RecoveryStep::kCutJournalKept, error);
  std::vector<std::string> lines{
      "An earlier run of VORKEL was stopped just before it began to replace the database",
      "files. None of them had been replaced: NAME2.DAT, INDIV2.DAT and MARR2.DAT are",
      "as they were before that run."};
  for (std::string& line : RemoveUnneededNewFiles(fs, directory, newNames)) lines.push_back(std::move(line));
  RemoveNewUndoRecord(fs, directory, FindFileIgnoringCase(fs, directory, kNewUndoRecordFile));
  return {RecoveryOutcome::kRolledBack, std::move(lines)};
}

// Why a journal that was found cannot be used; kNone when it can.
JournalProblem Unusable(const JournalRead& journal) {
  if (!journal.ownFile) return JournalProblem::kNotOwnFile;
  if (!journal.read) return JournalProblem::kUnreadable;
  return JournalProblem::kNone;
}

}  // namespace

RecoveryResult RecoverInterruptedSwap(FileSystem& fs, const std::string& databaseDirectory) {
  return RecoverFromJournal(fs, databaseDirectory, ReadJournal(fs, databaseDirectory));
}

RecoveryResult RecoverFromJournal(FileSystem& fs, const std::string& databaseDirectory, const JournalRead& read) {
  const std::string& dir = databaseDirectory;
  if (read.name.empty()) return {};
  const std::string journal = dir + read.name;
  if (const JournalProblem unusable = Unusable(read); unusable != JournalProblem::kNone)
    return RecoverBesideDamagedJournal(fs, dir, read.name, unusable, read.reason);

  const std::optional<SwapPlan> plan = ParseJournal(read.text);
  if (!plan) {
    if (IsCutJournal(read.text))
      if (const auto newNames = NewFilesBesideDatabase(fs, dir))
        return RecoverFromCutJournal(fs, dir, journal, *newNames);
    return RecoverBesideDamagedJournal(fs, dir, read.name, JournalProblem::kNotAJournal);
  }

  // A journal of the second form is followed only where what the files hold says how
  // far its swap got; one of the first form, by the names that exist, as it always was.
  std::vector<FileSetState> states;
  if (plan->contents) {
    const SwapHolding holding = JudgeSwapFiles(fs, dir, *plan);
    for (const FileSetHolding& fileSet : holding.fileSets) states.push_back(StateByContent(fileSet));
    if (!StatesFitOneSwap(states) || !DictionaryFits(holding, states)) {
      if (HoldsNothingRecorded(holding))
        return RecoverBesideDamagedJournal(fs, dir, read.name, JournalProblem::kNothingRecorded);
      return RefuseUnexplained(read.name, holding);
    }
  } else {
    for (const FileSetNames& names : plan->fileSets) states.push_back(StateOf(fs, dir, names));
    if (!StatesFitOneSwap(states))
      return RecoverBesideDamagedJournal(fs, dir, read.name, JournalProblem::kFilesNotAsLeft);
  }

  SwapFailure error;
  bool replaced = true;
  for (const FileSetState state : states) replaced = replaced && state == FileSetState::kReplaced;
  if (replaced) {
    // An undo record is put in place only as the journal records it; one that holds
    // other bytes is deleted, and the directory then has none that could match.
    std::vector<SwapFailure> notes;
    if (plan->undoRecord && fs.IsFile(dir + plan->undoRecord->newName)) {
      const ContentRecord records[] = {plan->undoRecord->fresh};
      if (!JudgeFileContent(fs, dir + plan->undoRecord->newName, records).holds[0]) {
        std::string ignored;
        fs.RemoveFile(dir + plan->undoRecord->newName, ignored);
        notes.emplace_back(SwapFailureKind::kUndoRecordNotAsRecorded, plan->undoRecord->newName);
      }
    }
    if (!FinishSwap(fs, dir, *plan, journal, error, &notes)) return FailedStep(RecoveryStep::kTidying, error);
    RecoveryResult result{RecoveryOutcome::kCompleted,
                          {kInterrupted,
                           "All three had been replaced; the replacement is now complete: NAME2.DAT, INDIV2.DAT",
                           "and MARR2.DAT are the new files, and the files they replaced are NAME2.OLD,",
                           "INDIV2.OLD and MARR2.OLD."}};
    if (plan->dictionary)
      result.lines.push_back(plan->dictionary->datName + (plan->dictionary->removes
                                                               ? " has been deleted, as that run was to do."
                                                               : " holds that run's new dictionary."));
    result.notes = std::move(notes);
    return result;
  }

  if (!UndoSwap(fs, dir, *plan, error))
    return FailedStep(RecoveryStep::kUndo, error, DescribeSwapState(fs, dir, *plan));
  // The journal goes first: once it is gone the .NEW files are leftovers like any a
  // stopped rebuild leaves, while a journal without them would name a swap that
  // never was.
  if (!RemoveJournal(fs, dir, journal, error)) return FailedStep(RecoveryStep::kUndoneJournalKept, error);
  std::vector<std::string> lines{
      kInterrupted, "Not all of them had been replaced, so its steps have been undone: NAME2.DAT,",
      "INDIV2.DAT and MARR2.DAT and their .OLD files are as they were before that run."};
  if (plan->dictionary) lines.push_back(plan->dictionary->datName + " is as it was before that run too.");
  std::vector<std::string> newNames;
  for (const FileSetNames& names : plan->fileSets) newNames.push_back(names.newName);
  if (plan->dictionary && !plan->dictionary->removes) newNames.push_back(plan->dictionary->newName);
  for (std::string& line : RemoveUnneededNewFiles(fs, dir, newNames)) lines.push_back(std::move(line));
  if (plan->undoRecord) RemoveNewUndoRecord(fs, dir, plan->undoRecord->newName);
  return {RecoveryOutcome::kRolledBack, std::move(lines)};
}

}  // namespace vorkel
