#pragma once
// Replaces NAME2.DAT, INDIV2.DAT and MARR2.DAT by NAME2.NEW, INDIV2.NEW and MARR2.NEW,
// keeping the replaced files as NAME2.OLD, INDIV2.OLD and MARR2.OLD: all three or none.

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {

enum class SwapOutcome {
  kReplaced,                // the new files are the database; the previous ones are the .OLD files
  kReplacedWithLeftovers,   // replaced, but a file of the swap could not be deleted (the lines say
                            // which); the next start on the directory deletes it
  kUnchanged,               // stopped before the first rename, or every step was undone: the .DAT
                            // and .OLD files are as they were before the run
  kMixed,                   // stopped, and the undo failed too: the lines say where every file
                            // stands and what to do; the journal stays for the next start
};

struct SwapResult {
  SwapOutcome outcome = SwapOutcome::kUnchanged;
  // What to tell the user (empty when the files were simply replaced).
  std::vector<std::string> lines;
};

// Swaps the three families of database files. First flushes the three .NEW files to
// disk and reads them back to verify them; a failure there changes nothing. Then
// writes the journal VORKEL.SWP and flushes it, flushes the directory (the entries of
// the journal and of the .NEW files), and takes NAME2, INDIV2 and MARR2 in turn through
// their renames, flushing the directory after each. A failing rename or flush stops the swap and undoes the steps already
// taken. Only once every family is replaced are the .OLD files of an earlier run
// (set aside under .PRV during the swap) and the journal deleted. The final state is
// the new .DAT files, the previous ones as .OLD, and no .NEW file.
SwapResult SwapDatabaseFiles(FileSystem& fs, const std::string& databaseDirectory);

}  // namespace vorkel
