#pragma once
// The phases that rebuild the database from the edited name table: renumbering, the new
// individuals and marriages, the name tree, the new name file and the swap of the files.

#include "driver/run_end.h"
#include "driver/run_state.h"

namespace vorkel {

// Phases 9 (preparing the change list) to 18 (the closing message); answers how the run
// ends.
RunEnd RebuildDatabase(RunState& run);

// Before anything else is done in a chosen directory (even before NAME2.DAT is looked
// for, as a swap may have renamed it): finishes or undoes a swap that an earlier run
// left half done, and tells the user which. A recovery that fails ends the run.
PhaseEnd RecoverDatabaseDirectory(RunState& run, const std::string& directory);

}  // namespace vorkel
