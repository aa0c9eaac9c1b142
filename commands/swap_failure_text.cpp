/*
 * Turns the results of a swap or a recovery into the text shown to the user. SwapFailureLine words
 * a single failure; SwapLines and RecoveryLines choose by outcome or failed step what to put
 * around that sentence, and JournalProblemLine supplies the reason when a journal cannot be used.
 * The functions only build strings from the structs passed in, so they can be called in any order.
 */
#include "commands/swap_failure_text.h"

namespace vorkel {
namespace {

constexpr const char* kNotReplaced = "The database files could not be replaced:";
// FailureLines gives the two halves as separate lines and SwapFailureLine joins them with one
// blank, so neither half begins or ends with a blank.
constexpr const char* kJournalPresentFirst =
    "The directory holds VORKEL.SWP, the journal of an earlier replacement that was";
constexpr const char* kJournalPresentSecond =
    "interrupted; start VORKEL again on this directory to finish or undo it.";

// The failure's lines: two for a journal found in the way, one otherwise.
std::vector<std::string> FailureLines(const SwapFailure& failure) {
  if (failure.kind == SwapFailureKind::kJournalPresent) return {kJournalPresentFirst, kJournalPresentSecond};
  return {SwapFailureLine(failure)};
}

void Append(std::vector<std::string>& lines, const std::vector<SwapFailure>& notes) {
  for (const SwapFailure& note : notes) lines.push_back(SwapFailureLine(note));
}

}  // namespace

std::string SwapFailureLine(const SwapFailure& failure) {
  using K = SwapFailureKind;
  // These parts are built for every kind, even from empty fields; each case picks those it needs.
  // A kRenameFailed with file A, other B and reason "access denied" becomes "The file A cannot be
  // renamed to B: access denied."
  const std::string file = "The file " + failure.file;
  // Brings both the colon and the closing full stop, so the reason has to come without one. Cases
  // that don't use it write their own full stop.
  const std::string because = ": " + failure.reason + ".";
  const std::string unflushed = "The database directory cannot be flushed to disk";
  switch (failure.kind) {
    case K::kNone: break;
    case K::kJournalPresent: return std::string(kJournalPresentFirst) + " " + kJournalPresentSecond;
    case K::kFileMissing: return file + " is missing from the database directory.";
    // Here the file is a name without extension, since the extensions are added to it: ten
    // candidate names in all, .PRV and .PR1 to .PR9.
    case K::kNoStashName:
      return "The directory already holds " + failure.file + ".PRV and " + failure.file +
             ".PR1 to .PR9; VORKEL needs one of these names free.";
    case K::kNewFileUnreadable: return file + " cannot be read back for its check" + because;
    case K::kNewFileUnsound: return "The new file " + failure.file + " failed its check" + because;
    case K::kCopyUnreadable: return file + " cannot be read back" + because;
    case K::kCopyNotAsWritten: return file + " does not read back as written.";
    case K::kFileUnflushed: return file + " cannot be flushed to disk" + because;
    case K::kUnreadableForJournal: return file + " cannot be read for the journal" + because;
    case K::kDictionaryUnwritable: return "The new dictionary " + failure.file + " cannot be written to disk" + because;
    case K::kDirectoryUnflushed: return unflushed + because;
    case K::kJournalUnwritable: return "The swap journal VORKEL.SWP cannot be written to disk" + because;
    case K::kJournalUndeletable: return "VORKEL.SWP cannot be deleted" + because;
    case K::kRenameFailed: return file + " cannot be renamed to " + failure.other + because;
    case K::kUnflushedAfterRename:
      return unflushed + " after renaming " + failure.file + " to " + failure.other + because;
    case K::kUnflushedAfterTidying:
      // Each flag adds its own phrase with a trailing comma. With both set the text reads "after
      // replacing the dictionary, replacing the undo record, deleting the earlier .OLD files";
      // with neither, only the deleting is named.
      return unflushed + " after " + (failure.dictionary ? "replacing the dictionary, " : "") +
             (failure.undoRecord ? "replacing the undo record, " : "") + "deleting the earlier .OLD files" + because;
    case K::kUnflushedAfterJournal: return unflushed + " after deleting the swap journal" + because;
    case K::kDeleteFailed: return file + " cannot be deleted" + because;
    case K::kStateUnknown:
      return "The files of " + failure.file + " are not in a state the replacement passes through.";
    case K::kUndoRecordUnwritable: return "The undo record " + failure.file + " cannot be written" + because;
    case K::kUndoRecordUnreplaced: return "The undo record " + failure.file + " cannot be replaced" + because;
    case K::kUndoRecordNotAsRecorded:
      return "That run's undo record " + failure.file + " is not as recorded and has been deleted.";
    case K::kJournalLeft: return "VORKEL.SWP could not be deleted; the next start on this directory deletes it.";
    // The reason stands in the middle of the sentence, so the ready-made ending with its full stop
    // cannot be used.
    case K::kSetAsideUnflushed:
      return "(The directory cannot be flushed to disk: " + failure.reason + "; the next start may find " +
             failure.file + " again.)";
  }
  // Reached for kNone, which gives an empty string. RecoveryLines depends on that, as it asks for
  // the sentence before it knows whether a step failed.
  return {};
}

// Every outcome but kMixed ends at the common Append, so the notes come last. kReplaced and
// kStopped add nothing of their own and yield the notes alone.
std::vector<std::string> SwapLines(const SwapResult& swap) {
  std::vector<std::string> lines;
  switch (swap.outcome) {
    case SwapOutcome::kReplaced:
    case SwapOutcome::kStopped: break;
    case SwapOutcome::kReplacedWithLeftovers:
      lines = {"The new NAME2.DAT, INDIV2.DAT and MARR2.DAT are in place, and the previous files are",
               "NAME2.OLD, INDIV2.OLD and MARR2.OLD; but tidying up after the swap failed:",
               SwapFailureLine(swap.failure), "The next start of VORKEL on this directory finishes the tidying."};
      break;
    case SwapOutcome::kUnchanged:
      // Unchanged without a failure means that the gate refused; no heading is written then, as
      // there would be no sentence to follow it.
      if (!swap.failure.Failed()) break;
      lines.push_back(kNotReplaced);
      for (std::string& line : FailureLines(swap.failure)) lines.push_back(std::move(line));
      // Tells a swap that took no lasting step from one that was rolled back: the first closes
      // with the unchanged line, the second with two lines that speak of the .OLD files as well.
      if (!swap.undone) {
        lines.push_back(kDatabaseFilesUnchanged);
        break;
      }
      lines.push_back("The steps already taken have been undone: NAME2.DAT, INDIV2.DAT and MARR2.DAT");
      lines.push_back("and their .OLD files are as they were before this run.");
      break;
    case SwapOutcome::kMixed:
      // Two failures are told here, the one that stopped the swap and the one that stopped its
      // undoing, in the order they happened.
      lines = {kNotReplaced, SwapFailureLine(swap.failure), "Undoing the steps already taken failed too:",
               SwapFailureLine(swap.undoFailure), "The database must not be used as it is now. Its files stand so:"};
      lines.insert(lines.end(), swap.state.begin(), swap.state.end());
      lines.push_back("Start VORKEL again on this directory: it finds the interrupted replacement");
      lines.push_back("(recorded in VORKEL.SWP) and undoes or completes it.");
      // Returns past the Append below, so the notes are left out and the instruction to start
      // again stays the last thing read.
      return lines;
  }
  Append(lines, swap.notes);
  return lines;
}

// The sentences say "it" for the journal, so the caller has to name it in the lines before, as
// RecoveryLines does.
std::string JournalProblemLine(JournalProblem problem, const std::string& reason) {
  switch (problem) {
    case JournalProblem::kNone: break;
    case JournalProblem::kNotOwnFile: return "It is not a file of its own: " + reason + ".";
    case JournalProblem::kUnreadable: return "It cannot be read: " + reason + ".";
    case JournalProblem::kNotAJournal: return "It does not read as a journal.";
    case JournalProblem::kNothingRecorded: return "None of the files it names holds what it records.";
    case JournalProblem::kFilesNotAsLeft: return "The files it names are not as an interrupted replacement leaves them.";
  }
  return {};
}

std::vector<std::string> RecoveryLines(const RecoveryResult& recovery) {
  const std::string failure = SwapFailureLine(recovery.failure);
  std::vector<std::string> lines;
  // These lines survive only in the cases that insert or push onto `lines`, kNone and
  // kJournalNotSetAside. The other four assign a new list and so drop them; a new case that must
  // keep them has to append.
  if (recovery.journalProblem != JournalProblem::kNone)
    lines = {"The directory " + std::string(recovery.journalStillThere ? "holds " : "held ") + recovery.journalName +
                 ", the journal of an interrupted replacement of the",
             "database files, but it cannot be used:",
             JournalProblemLine(recovery.journalProblem, recovery.journalReason)};
  // The two cases that return leave out the closing warning not to use the database; those that
  // break all get it.
  switch (recovery.failedStep) {
    case RecoveryStep::kNone:
      lines.insert(lines.end(), recovery.lines.begin(), recovery.lines.end());
      Append(lines, recovery.notes);
      return lines;
    // Takes the failure's fields apart instead of using the ready sentence: `other` is the name
    // the journal should have got, `file` the journal the user is to delete or move. The database
    // itself is intact, hence the return before the warning.
    case RecoveryStep::kJournalNotSetAside:
      lines.insert(lines.end(), recovery.lines.begin(), recovery.lines.end());
      lines.push_back("The database is intact, but the journal cannot be renamed to " + recovery.failure.other + ":");
      lines.push_back(recovery.failure.reason + ".");
      lines.push_back("Delete " + recovery.failure.file + " or move it elsewhere, then start VORKEL again.");
      return lines;
    case RecoveryStep::kCutJournalKept:
      lines = {kInterruptedSwap, "None of them had been replaced yet, but " + failure};
      break;
    case RecoveryStep::kTidying:
      lines = {kInterruptedSwap, "All three had been replaced, and the files they replaced are the .OLD files; but",
               "tidying up failed: " + failure};
      break;
    case RecoveryStep::kUndo:
      // The state lines describe the files as they stand, which the user needs for renaming them
      // by hand.
      lines = {kInterruptedSwap, "Undoing its steps failed: " + failure, "The files stand so:"};
      lines.insert(lines.end(), recovery.state.begin(), recovery.state.end());
      lines.push_back("Start VORKEL again once the cause is put right, or rename the files back by hand.");
      break;
    case RecoveryStep::kUndoneJournalKept:
      lines = {kInterruptedSwap, "Its steps have been undone, but " + failure};
      break;
  }
  lines.push_back(kDoNotUseDatabase);
  return lines;
}

}  // namespace vorkel
