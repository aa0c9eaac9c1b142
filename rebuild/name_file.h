#pragma once
// Writes NAME2.NEW from the kept, alphabetised and linked words of the name table.

#include <cstdint>
#include <string>

#include "names/name_table.h"
#include "platform/file_system.h"
#include "rebuild/rebuild_failure.h"
#include "load/run_progress.h"

namespace vorkel {

// Writes NAME2.NEW in the database directory: the header for `keptCount` words, then
// elements 1 to keptCount of the table, each as the entry of its new number (record
// newNumber + 1) with its left and right links and its spelling without trailing
// blanks, NUL-filled. Reports its progress, a step a word. The file (at most 65,536
// records) is built in memory and written whole, so a longer NAME2.NEW left by an
// earlier run leaves nothing behind; it is closed with its data on their way to the
// disk, and the commit flushes it (SwapDatabaseFiles). A new number outside
// 1..keptCount, or one given to two words, is refused before anything is written. On
// failure answers false and sets `failure`.
bool WriteNameFile(FileSystem& fs, RunProgress& progress, const std::string& databaseDirectory,
                   const NameTable& table, std::int32_t keptCount, RebuildFailure& failure);

}  // namespace vorkel
