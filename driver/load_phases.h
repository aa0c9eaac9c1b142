#pragma once
// The phases that load the names: reading NAME2.DAT into the name table, counting the
// references of the individuals and marriages, alphabetising, and the dictionary.

#include "driver/run_end.h"
#include "driver/run_state.h"

namespace vorkel {

// Phases 1 to 5: checks the three database files, loads every word, counts the
// references in INDIV2.DAT, then MARR2.DAT, sorts the table into name order and applies
// VORKEL.DCT, each phase announced in the status window. A failure ends the run: the
// answer says how.
PhaseEnd LoadDatabasePhases(RunState& run);

// A sort of the name table failed: the line for its code, an empty line and "Hit any
// key to continue.", a key and a cleared screen; the run ends as a normal end does, with
// the failure status. `clearFirst` clears the screen before the message; otherwise it
// goes below what the screen shows.
RunEnd EndForSortFailure(Ui& ui, int code, bool clearFirst);

}  // namespace vorkel
