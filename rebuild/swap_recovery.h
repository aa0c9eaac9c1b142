#pragma once
// Finds a swap of the database files that was interrupted (the program killed, the
// power lost) and completes it or rolls it back, before anything else uses the
// database.

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {

enum class RecoveryOutcome {
  kNothingToDo,  // no interrupted swap: the directory is left as it is
  kCompleted,    // every family had been replaced; the tidying is finished
  kRolledBack,   // the swap had not replaced every family; its steps are undone and the
                 // database and its .OLD files are as they were before that run
  kFailed,       // the swap could not be completed or undone, or its files are not as a
                 // swap leaves them: the lines say where things stand; the database must
                 // not be used and the run should stop
};

struct RecoveryResult {
  RecoveryOutcome outcome = RecoveryOutcome::kNothingToDo;
  // What to tell the user (empty for kNothingToDo).
  std::vector<std::string> lines;
};

// Looks for the journal VORKEL.SWP in the database directory. Without it, answers
// kNothingToDo. With it, a swap was interrupted: when all three families had been
// replaced the swap is completed (the .OLD files of the run before it deleted, the
// journal removed); otherwise its steps are undone, so that NAME2, INDIV2 and MARR2 are
// always of one generation. A journal cut short while it was written means no file
// had been renamed yet; it is removed once the three .DAT and .NEW files are found in
// place.
RecoveryResult RecoverInterruptedSwap(FileSystem& fs, const std::string& databaseDirectory);

}  // namespace vorkel
