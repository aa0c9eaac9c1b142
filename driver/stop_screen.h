#pragma once
// Ending a run: the clean-up of its end, the reasons of a stop on a cleared screen and
// a key, and the exit status, the message left on the screen.

#include <string>
#include <vector>

#include "driver/run_end.h"
#include "driver/run_state.h"

namespace vorkel {

// Said when a run stops before anything in the database directory was written.
inline constexpr const char* kNothingChanged =
    "VORKEL has stopped.  No file in the database directory has been changed.";
// Said when a rebuild stops before its new files replaced the database.
inline constexpr const char* kDatabaseUnchanged =
    "VORKEL has stopped.  NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.";

// Acts on how the run ends and answers its exit status. A stop deletes this run's change
// list, shows its lines and waits for a key; what is deleted is deleted before the wait,
// so a stop by signal during the wait leaves nothing behind either. A stop asked for by
// a signal (SIGINT, SIGTERM, SIGHUP) waits for no key. The normal end deletes the change
// list the editor opened (the fatal messages of a failed sort or of no room for the root
// word end so too, with the failure status).
int FinishRun(RunState& run, const RunEnd& end);

// After a failed allocation, wherever it came: deletes what a stop deletes (this run's
// .NEW files, which a swap journal keeps, and the change list this run created) and
// answers the one line for standard error that tells what became of the database. No
// key is waited for: the run ends with the failure status.
std::string EndForLackOfMemory(RunState& run);

// Shows lines on a cleared screen and waits for a key; the run goes on.
void ShowMessageAndWait(Ui& ui, const std::vector<std::string>& lines);

}  // namespace vorkel
