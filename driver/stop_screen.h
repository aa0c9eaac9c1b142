#pragma once
// Ending a run that cannot go on: the reasons on a cleared screen, a key, and the run
// ends with a failure status, the message left on the screen.

#include <string>
#include <vector>

#include "driver/run_state.h"

namespace vorkel {

// Said when a run stops before anything in the database directory was written.
inline constexpr const char* kNothingChanged =
    "VORKEL has stopped.  No file in the database directory has been changed.";
// Said when a rebuild stops before its new files replaced the database.
inline constexpr const char* kDatabaseUnchanged =
    "VORKEL has stopped.  NAME2.DAT, INDIV2.DAT and MARR2.DAT have not been changed.";

// Deletes this run's change list, shows the lines, waits for a key and ends the run
// with the failure status. What is deleted is deleted before the wait, so a stop by
// signal during the wait leaves nothing behind either.
[[noreturn]] void StopRun(RunState& run, const std::vector<std::string>& lines);

// The same for a stop asked for by `signal` (SIGINT, SIGTERM, SIGHUP): no key is waited
// for, and the run ends with 128 + signal.
[[noreturn]] void StopForSignal(RunState& run, int signal, const std::vector<std::string>& lines);

// After a failed allocation, wherever it came: deletes what a stop deletes (this run's
// .NEW files, which a swap journal keeps, and the change list this run created) and
// answers the one line for standard error that tells what became of the database. No
// key is waited for: the run ends with the failure status.
std::string EndForLackOfMemory(RunState& run);

// Shows lines on a cleared screen and waits for a key; the run goes on.
void ShowMessageAndWait(RunState& run, const std::vector<std::string>& lines);

}  // namespace vorkel
