#pragma once
// What the screens say when a database file is no longer the very file the load read:
// the rebuild finds it before it writes anything, as it reads the files again, and just
// before the swap, and stops with these lines.

#include <string>
#include <vector>

#include "database/loaded_file.h"

namespace vorkel {

// The lines telling that `file` is no longer the file loaded (`change` says what
// differs), or none when it has not changed.
std::vector<std::string> ChangedFileLines(const LoadedFile& file, const FileChange& change);

}  // namespace vorkel
