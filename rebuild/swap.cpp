#include "rebuild/swap.h"

#include "rebuild/swap_journal.h"
#include "rebuild/swap_steps.h"
#include "rebuild/verify.h"

namespace vorkel {
namespace {

SwapResult NotStarted(std::vector<std::string> reasons) {
  SwapResult result{SwapOutcome::kUnchanged, {"The database files could not be replaced:"}};
  for (std::string& line : reasons) result.lines.push_back(std::move(line));
  result.lines.push_back(kDatabaseFilesUnchanged);
  return result;
}

}  // namespace

SwapResult SwapDatabaseFiles(FileSystem& fs, const std::string& databaseDirectory, const SwapGate& gate) {
  const std::string& dir = databaseDirectory;
  const std::string journal = JournalPath(fs, dir);
  if (fs.IsFile(journal))
    return NotStarted({"The directory holds VORKEL.SWP, the journal of an earlier replacement that was",
                       "interrupted; start VORKEL again on this directory to finish or undo it."});

  std::string error, reason;
  const std::optional<SwapPlan> plan = PlanSwap(fs, dir, error);
  if (!plan) return NotStarted({error});
  // The new files are read back and checked, and the gate asked, while their data are
  // still on the way to the disk (their writers set them going); then the flushes wait
  // for whatever is left of that.
  if (!(gate.verify ? gate.verify(error) : VerifyNewFiles(fs, dir, error))) return NotStarted({error});
  if (gate.refusal) {
    std::vector<std::string> refusal = gate.refusal();
    if (!refusal.empty()) return {SwapOutcome::kUnchanged, std::move(refusal)};
  }
  for (const FamilyNames& names : plan->families)
    if (!fs.SyncFile(dir + names.newName, reason))
      return NotStarted({"The file " + names.newName + " cannot be flushed to disk: " + reason + "."});
  // The new files' names must be on disk before the journal's: a journal that survives
  // a power cut while a .NEW entry does not would have the recovery take a family whose
  // .NEW name is missing for one already replaced.
  if (!FlushDirectory(fs, dir, reason))
    return NotStarted({"The database directory cannot be flushed to disk: " + reason + "."});

  // The journal must be on disk before the first rename: a start after an interruption
  // finds the swap through it.
  if (!fs.WriteFileDurably(journal, JournalText(*plan), reason) || !FlushDirectory(fs, dir, reason)) {
    std::string ignored;
    fs.RemoveFile(journal, ignored);
    return NotStarted({"The swap journal VORKEL.SWP cannot be written to disk: " + reason + "."});
  }

  // The commit point: a stop asked for until now still leaves the database as it was.
  if (const int signal = gate.pendingStop ? gate.pendingStop() : 0; signal != 0) {
    SwapResult result{SwapOutcome::kStopped, {}, signal};
    std::string ignored;
    if (!fs.RemoveFile(journal, reason) || !FlushDirectory(fs, dir, ignored))
      result.lines.push_back("VORKEL.SWP could not be deleted; the next start on this directory deletes it.");
    return result;
  }

  for (const FamilyNames& names : plan->families) {
    if (AdvanceFamily(fs, dir, names, error)) continue;
    std::string undoError;
    if (!UndoSwap(fs, dir, *plan, undoError)) {
      SwapResult result{SwapOutcome::kMixed,
                        {"The database files could not be replaced:", error,
                         "Undoing the steps already taken failed too:", undoError,
                         "The database must not be used as it is now. Its files stand so:"}};
      for (const std::string& line : DescribeSwapState(fs, dir, *plan)) result.lines.push_back(line);
      result.lines.push_back("Start VORKEL again on this directory: it finds the interrupted replacement");
      result.lines.push_back("(recorded in VORKEL.SWP) and undoes or completes it.");
      return result;
    }
    SwapResult result{SwapOutcome::kUnchanged,
                      {"The database files could not be replaced:", error,
                       "The steps already taken have been undone: NAME2.DAT, INDIV2.DAT and MARR2.DAT",
                       "and their .OLD files are as they were before this run."}};
    std::string ignored;
    if (!fs.RemoveFile(journal, reason) || !FlushDirectory(fs, dir, ignored))
      result.lines.push_back("VORKEL.SWP could not be deleted; the next start on this directory deletes it.");
    return result;
  }

  if (!FinishSwap(fs, dir, *plan, journal, error))
    return {SwapOutcome::kReplacedWithLeftovers,
            {"The new NAME2.DAT, INDIV2.DAT and MARR2.DAT are in place, and the previous files are",
             "NAME2.OLD, INDIV2.OLD and MARR2.OLD; but tidying up after the swap failed:", error,
             "The next start of VORKEL on this directory finishes the tidying."}};
  return {SwapOutcome::kReplaced, {}};
}

}  // namespace vorkel
