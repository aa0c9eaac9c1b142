#pragma once
// Finds a swap of the database files that was interrupted (the program killed, the
// power lost) and completes it or rolls it back, before anything else uses the
// database.

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "rebuild/journal_read.h"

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
                 // set aside: the lines say where things stand and what the user can
                 // do; the run should stop
};

struct RecoveryResult {
  RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
  // What to tell the user (empty for kNothingToDo).
  std::vector<std::string> lines;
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
