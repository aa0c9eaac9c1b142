#pragma once
// What the screens say when a database file is no longer the very file the load read:
// the rebuild finds it before it writes anything, as it reads the files again, and just
// before the swap, and stops with these lines.

#include <string>
#include <vector>

#include "database/loaded_file.h"

namespace vorkel {

// The lines telling that `file` is no longer the file loaded (`how` says what differs),
// or none when `how` is empty.
std::vector<std::string> ChangedFileLines(const LoadedFile& file, const std::string& how);

}  // namespace vorkel
