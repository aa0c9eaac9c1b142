#pragma once
// One run per database: the run locks its database directory through the lock file
// VORKEL.LCK there (its case following the database's files), from the moment the
// directory is chosen to the end of the run. A second run on the directory is refused
// and told which process holds it. The lock is an flock(2) lock, so a run that dies
// (kill -9, a crash, a power loss) leaves no lock behind, only the file, which the next
// run takes over.

#include <string>
#include <vector>

#include "driver/run_state.h"

namespace vorkel {

// Gives up the directory chosen before (its lock, and the run's claim on it), then
// locks `directory` for the run. When the lock cannot be had, answers false with the
// lines that say why: held by another run (and which process), or a lock file that
// cannot be created (a read-only directory, where the change list and the new
// database files could not be written either).
bool LockDatabaseDirectory(FileSystem& fs, OpenDatabase& database, const std::string& directory,
                           std::vector<std::string>& refusal);

// Gives up the directory chosen before: its lock, and the run's claim on it.
void UnlockDatabaseDirectory(OpenDatabase& database);

}  // namespace vorkel
