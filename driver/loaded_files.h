#pragma once
// Whether the database files are still the very files the loading phases read: the
// rebuild asks before it writes anything, as it reads them again, and just before the
// swap, and stops with the lines these give.

#include <cstdint>
#include <string>
#include <vector>

#include "database/loaded_file.h"
#include "driver/run_state.h"

namespace vorkel {

// The lines telling that `file` is no longer the file loaded (`how` says what differs),
// or none when `how` is empty.
std::vector<std::string> ChangedFileLines(const LoadedFile& file, const std::string& how);

// The lines for the first of NAME2.DAT, INDIV2.DAT and MARR2.DAT that is not the file
// loaded, judged by its stamp and, with `rereadNames`, NAME2.DAT also by the checksum of
// its counted bytes read again; none when all three are. INDIV2.DAT and MARR2.DAT need
// no reading here once the rewrite has read them: it checksums what it reads against the
// load, and an equal stamp afterwards (its change time included) means not written since.
std::vector<std::string> ChangedSinceLoaded(RunState& run, bool rereadNames);

}  // namespace vorkel
