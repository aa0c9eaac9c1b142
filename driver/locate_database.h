#pragma once
// Choosing the database directory: the command line, the recently used directories, or
// a typed one; checked to exist and to hold NAME2.DAT, and remembered for next time.

#include <string>

#include "driver/run_end.h"
#include "driver/run_state.h"

namespace vorkel {

// Sets `directory` to the chosen one, ending in "/"; or ends the run: when the user
// leaves the program, when the directory from the command line cannot be locked, or
// when the recovery of an interrupted swap there fails.
PhaseEnd LocateDatabase(RunState& run, std::string& directory);

// Where the recent-directories file lives: beside the program, or in the user's
// configuration directory when the program's directory is not writable. Empty when the
// program's own path cannot be found.
std::string RecentDirectoriesPath(FileSystem& fs);

}  // namespace vorkel
