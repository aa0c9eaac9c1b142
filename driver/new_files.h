#pragma once
// The .NEW files of this run's rebuild, noted in the run's ledger as the rebuild writes
// them: a rebuild that stops before the swap deletes them, and only them. A .NEW file of
// an earlier run that this run never opened is left as it is.

#include <string>
#include <vector>

#include "driver/run_state.h"

namespace vorkel {

// Deletes this run's .NEW files that are there, and answers one line saying so (none
// when there was nothing to delete), plus a line for each that could not be deleted.
// While the swap journal VORKEL.SWP is in the directory the files are kept: the next
// start on the directory needs them to finish or undo that swap.
std::vector<std::string> RemoveNewFiles(FileSystem& fs, OpenDatabase& database);

}  // namespace vorkel
