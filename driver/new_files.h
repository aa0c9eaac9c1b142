#pragma once
// The .NEW files of this run's rebuild: noted as they are written, so that a rebuild
// that stops before the swap deletes them, and only them. A .NEW file of an earlier run
// that this run never opened is left as it is.

#include <functional>
#include <string>
#include <vector>

#include "driver/run_state.h"

namespace vorkel {

// Writes the .NEW file `canonical` ("INDIV2.NEW") through `write`, noting it as this
// run's; answers what `write` answers. A file of that name already there (an earlier
// run's) becomes this run's once the write has opened it, which the write's failure
// alone does not tell: it is taken as this run's when it is no longer as it was.
bool WriteNewFile(RunState& run, const char* canonical, const std::function<bool()>& write);

// Deletes this run's .NEW files that are there, and answers one line saying so (none
// when there was nothing to delete), plus a line for each that could not be deleted.
// While the swap journal VORKEL.SWP is in the directory the files are kept: the next
// start on the directory needs them to finish or undo that swap.
std::vector<std::string> RemoveNewFiles(RunState& run);

}  // namespace vorkel
