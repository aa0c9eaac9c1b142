/*
 * Brings a directory left in the middle of a swap back to database files of one generation. The
 * journal supplies the names and the files that exist supply the progress; from these the code
 * finishes the swap, undoes it, or stops with an explanation. The states of the families are
 * judged together before a file named in the plan is renamed or deleted. The journal is removed
 * last, so a recovery that is itself interrupted is found again at the next start.
 */
#include "rebuild/swap_recovery.h"

#include <optional>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_steps.h"

namespace vorkel {
namespace {

const char* const kInterrupted = "An earlier run of VORKEL was stopped while it was replacing the database files.";

RecoveryResult Failed(std::vector<std::string> lines) {
  lines.push_back("Do not use the database with other programs until this is put right.");
  return {RecoveryOutcome::kFailed, std::move(lines)};
}

// The journal and the directory's flush after deleting it.
bool RemoveJournal(FileSystem& fs, const std::string& directory, const std::string& journal, std::string& error) {
  std::string reason;
  if (!fs.RemoveFile(journal, reason)) {
    error = "VORKEL.SWP cannot be deleted: " + reason + ".";
    return false;
  }
  // The journal is already gone when this flush fails. The answer is still false, because the
  // deletion may not have reached the disk.
  if (!FlushDirectory(fs, directory, reason)) {
    error = "The database directory cannot be flushed to disk: " + reason + ".";
    return false;
  }
  return true;
}

// The families are replaced in order, so an interrupted swap leaves the families before
// the one it was working on replaced and the families after it untouched.
bool StatesFitOneSwap(const std::vector<FamilyState>& states) {
  // Counts the leading replaced families, which gives the index of the one being worked on. For
  // kReplaced, kRetired, kUntouched it is 1, and the one family after it is untouched, so the
  // states fit. For kUntouched, kReplaced, kUntouched it is 0, and the replaced family after it
  // makes the answer false. With all three replaced it is 3 and both checks below are passed over.
  std::size_t working = 0;
  while (working < states.size() && states[working] == FamilyState::kReplaced) ++working;
  if (working < states.size() && states[working] == FamilyState::kUnknown) return false;
  for (std::size_t f = working + 1; f < states.size(); ++f)
    if (states[f] != FamilyState::kUntouched) return false;
  return true;
}

// A journal that is not complete was being written when the run stopped, before any
// rename: every .DAT and .NEW file is still in place then. Anything else means the
// journal was damaged later, and the files are left for the user to judge.
RecoveryResult RecoverFromCutJournal(FileSystem& fs, const std::string& directory, const std::string& journal) {
  std::string missing;
  // Gathers every missing name instead of stopping at the first, so that the user sees the whole
  // list, such as "NAME2.DAT, MARR2.NEW".
  for (const char* stem : kFamilyStems)
    for (const char* extension : {kDatExtension, kNewExtension})
      if (FindFileIgnoringCase(fs, directory, stem + std::string(extension)).empty())
        missing += (missing.empty() ? "" : ", ") + std::string(stem) + extension;
  if (!missing.empty())
    return Failed({"The directory holds VORKEL.SWP, the journal of an interrupted replacement of the",
                   "database files, but it is damaged, and " + missing + " cannot be found.",
                   "VORKEL has changed nothing. Restore the database from your backup, then delete",
                   "VORKEL.SWP."});
  std::string error;
  if (!RemoveJournal(fs, directory, journal, error))
    return Failed({kInterrupted, "None of them had been replaced yet, but " + error});
  return {RecoveryOutcome::kRolledBack,
          {"An earlier run of VORKEL was stopped just before it began to replace the database",
           "files. None of them had been replaced: NAME2.DAT, INDIV2.DAT and MARR2.DAT are",
           "as they were before that run."}};
}

}  // namespace

RecoveryResult RecoverInterruptedSwap(FileSystem& fs, const std::string& databaseDirectory) {
  const std::string& dir = databaseDirectory;
  const std::string found = FindFileIgnoringCase(fs, dir, kSwapJournalFile);
  if (found.empty()) return {};
  // The name is appended as it is, so the directory string has to end with its separator.
  const std::string journal = dir + found;

  std::string text, reason, error;
  if (!fs.ReadFile(journal, text, reason))
    return Failed({"The directory holds VORKEL.SWP, the journal of an interrupted replacement of the",
                   "database files, but it cannot be read: " + reason + ".",
                   "VORKEL has changed nothing; make the file readable and start VORKEL again."});
  const std::optional<SwapPlan> plan = ParseJournal(text);
  if (!plan) return RecoverFromCutJournal(fs, dir, journal);

  std::vector<FamilyState> states;
  for (const FamilyNames& names : plan->families) states.push_back(StateOf(fs, dir, names));
  if (!StatesFitOneSwap(states)) {
    std::vector<std::string> lines{kInterrupted, "Its files are not as an interrupted replacement leaves them:"};
    for (const std::string& line : DescribeSwapState(fs, dir, *plan)) lines.push_back(line);
    lines.push_back("VORKEL has changed nothing. Restore the database from your backup, then delete");
    lines.push_back("VORKEL.SWP.");
    return Failed(std::move(lines));
  }

  bool replaced = true;
  for (const FamilyState state : states) replaced = replaced && state == FamilyState::kReplaced;
  if (replaced) {
    // FinishSwap deletes the journal itself, so this branch does not call RemoveJournal. It can be
    // repeated after a failure, since a family whose stash is already deleted still counts as
    // kReplaced.
    if (!FinishSwap(fs, dir, *plan, journal, error))
      return Failed({kInterrupted,
                     "All three had been replaced, and the files they replaced are the .OLD files; but",
                     "tidying up failed: " + error});
    return {RecoveryOutcome::kCompleted,
            {kInterrupted,
             "All three had been replaced; the replacement is now complete: NAME2.DAT, INDIV2.DAT",
             "and MARR2.DAT are the new files, and the files they replaced are NAME2.OLD,",
             "INDIV2.OLD and MARR2.OLD."}};
  }

  // UndoSwap works from the files as they stand, so a later start can go on from where a failed
  // undo stopped. When nothing had been renamed yet, it succeeds without touching a file.
  if (!UndoSwap(fs, dir, *plan, error)) {
    std::vector<std::string> lines{kInterrupted, "Undoing its steps failed: " + error, "The files stand so:"};
    for (const std::string& line : DescribeSwapState(fs, dir, *plan)) lines.push_back(line);
    lines.push_back("Start VORKEL again once the cause is put right, or rename the files back by hand.");
    return Failed(std::move(lines));
  }
  // The journal goes only after the undo has succeeded: without it, the next start would answer
  // kNothingToDo and leave a half undone swap in place.
  if (!RemoveJournal(fs, dir, journal, error))
    return Failed({kInterrupted, "Its steps have been undone, but " + error});
  return {RecoveryOutcome::kRolledBack,
          {kInterrupted,
           "Not all of them had been replaced, so its steps have been undone: NAME2.DAT,",
           "INDIV2.DAT and MARR2.DAT, and their .OLD files, are as they were before that run."}};
}

}  // namespace vorkel
