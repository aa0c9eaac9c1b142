#pragma once
// Finds a swap of the database files that was interrupted (the program killed, the
// power lost) and completes it or rolls it back, before anything else uses the
// database.

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "rebuild/journal_read.h"
#include "rebuild/swap_failure.h"

namespace vorkel {

enum class RecoveryOutcome {
  kNothingToDo,  // no interrupted swap: the directory is left as it is
  kCompleted,    // every file set had been replaced; the tidying is finished
  kRolledBack,   // the swap had not replaced every file set; its steps are undone, its
                 // .NEW files deleted, and the database and its .OLD files are as they
                 // were before that run
  kJournalSetAside,  // the journal could not be used, but the database files are a whole
                     // generation: the journal is renamed to VORKEL.BAD, nothing else
                     // is changed, and the run goes on
  kFailed,       // the swap could not be completed or undone, its files do not tell
                 // where it stopped, or a journal that could not be used could not be
                 // set aside: the lines, or the failed step, say where things stand
                 // and what the user can do; the run should stop
};

// The step of a recovery that failed, ending it with kFailed.
enum class RecoveryStep {
  kNone,
  kCutJournalKept,     // nothing had been replaced, but the cut journal cannot be deleted
  kTidying,            // every file set had been replaced, but the tidying failed
  kUndo,               // undoing the steps failed: `state` says where the files stand
  kUndoneJournalKept,  // the steps are undone, but the journal cannot be deleted
  kJournalNotSetAside,  // a journal that cannot be used stands beside whole database
                        // files, but it cannot be renamed: `failure` (kRenameFailed)
};

// Why a journal that was found cannot be taken as the record of an interrupted swap
// (damaged_journal.h).
enum class JournalProblem {
  kNone,
  kNotOwnFile,       // it is not a file of its own: `journalReason`
  kUnreadable,       // it cannot be read: `journalReason`
  kNotAJournal,      // it does not read as a journal
  kNothingRecorded,  // none of the files it names holds what it records
  kFilesNotAsLeft,   // the files it names are not as an interrupted replacement leaves them
};

// The sentences a recovery's report opens and ends with, for the front ends that word
// a failed step around them.
inline constexpr const char* kInterruptedSwap =
    "An earlier run of VORKEL was stopped while it was replacing the database files.";
inline constexpr const char* kDoNotUseDatabase = "Do not use the database with other programs until this is put right.";

struct RecoveryResult {
  RecoveryResult() = default;
  RecoveryResult(RecoveryOutcome outcome, std::vector<std::string> lines = {})
      : outcome(outcome), lines(std::move(lines)) {}

  RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
  // What was found and done, to tell the user (empty for kNothingToDo, and when a step
  // failed: then `failedStep`, `failure` and `state` tell it).
  std::vector<std::string> lines;
  RecoveryStep failedStep = RecoveryStep::kNone;
  SwapFailure failure;             // the failed step's failure
  std::vector<std::string> state;  // kUndo: where every file set's files stand
  std::vector<SwapFailure> notes;  // told after `lines`: the undo record's, a flush
  // A journal that could not be used: why, its name, and whether it still stands under
  // that name. The report opens with these, before `lines`.
  JournalProblem journalProblem = JournalProblem::kNone;
  std::string journalReason;
  std::string journalName;
  bool journalStillThere = false;
};

// Looks for the journal VORKEL.SWP in the database directory (ReadJournal) and acts on
// it (RecoverFromJournal).
RecoveryResult RecoverInterruptedSwap(FileSystem& fs, const std::string& databaseDirectory);

// Without a journal, answers kNothingToDo. With one, a swap was interrupted: when all
// three file sets had been replaced the swap is completed (the new dictionary it names
// put in place, the .OLD files of the run before it deleted, the journal removed);
// otherwise its steps are undone, so that NAME2, INDIV2 and MARR2 (and VORKEL.DCT) are
// always of one generation, and the .NEW files and new dictionary it names are
// deleted. A journal that records what the files hold is followed only where they hold
// it for the step their names show (swap_contents.h); other files are refused, each
// named with what it holds, and nothing is changed. A journal cut short while it was
// written means no file had been renamed yet; it, the .NEW files and a new dictionary
// are removed once the three .DAT and .NEW files are found in place. Any other journal
// (unreadable, not a file of its own, no journal's text, one whose files do not stand
// as one swap leaves them by their names, or one whose records no file holds) decides
// nothing: see damaged_journal.h.
RecoveryResult RecoverFromJournal(FileSystem& fs, const std::string& databaseDirectory, const JournalRead& journal);

}  // namespace vorkel
