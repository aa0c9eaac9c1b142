#pragma once
// Choosing the database directory: the command line, the recently used directories, or
// a typed one; checked to exist and to hold NAME2.DAT, and remembered for next time.

#include <string>

#include "driver/run_state.h"

namespace vorkel {

// The chosen directory, ending in "/", or an empty text when the user leaves the program.
std::string LocateDatabase(RunState& run);

// Where the recent-directories file lives: beside the program, or in the user's
// configuration directory when the program's directory is not writable. Empty when the
// program's own path cannot be found.
std::string RecentDirectoriesPath(FileSystem& fs);

}  // namespace vorkel
