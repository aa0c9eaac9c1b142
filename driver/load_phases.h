#pragma once
// The phases that load the names: reading NAME2.DAT into the name table, counting the
// references of the individuals and marriages, alphabetising, and the dictionary.

#include "driver/run_state.h"

namespace vorkel {

// Phase 1: checks the three database files, creates the table and loads every word.
void LoadNames(RunState& run);
// Phases 2 and 3: counts the references in INDIV2.DAT, then MARR2.DAT.
void CountIndividuals(RunState& run);
void CountMarriages(RunState& run);
// Phase 4: sorts the table into name order.
void AlphabetiseNames(RunState& run);
// Phase 5: applies VORKEL.DCT.
void ApplyDictionaryPhase(RunState& run);

// A sort of the name table failed: the line for its code, an empty line and "Hit any
// key to continue.", a key, a cleared screen and the normal exit's clean-up, ending with
// the failure status. `clearFirst` clears the screen before the message; otherwise it
// goes below what the screen shows.
[[noreturn]] void EndForSortFailure(RunState& run, int code, bool clearFirst);

}  // namespace vorkel
