#pragma once
// Writes INDIV2.NEW and MARR2.NEW: the individuals and marriages of the database with
// every name number replaced by the new number of its word and the empty markers of
// the value fields cleared. INDIV2.DAT and MARR2.DAT are only read.

#include <cstdint>
#include <string>

#include "database/checksum.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "rebuild/rebuild_failure.h"
#include "load/run_progress.h"

namespace vorkel {

// Writes INDIV2.NEW in the database directory from the header record and the first
// `individualsCount` entries of INDIV2.DAT (bytes after them are not copied): the header
// unchanged, entries with the D mark byte for byte, every other entry with its 24 name
// numbers mapped through the table's NewNumberOf and its value fields cleared of the
// empty marker. The table must be in old-number order with its final new numbers.
// Reports its progress, a step an entry. The file is read, rewritten and written in blocks, never
// held whole; a longer INDIV2.NEW left by an earlier run is emptied first. It is closed
// with its data on their way to the disk, not waited for: the commit flushes it before
// it relies on it (SwapDatabaseFiles). On failure answers false and sets `failure`
// (the file as found, the reason); a partly written INDIV2.NEW stays for the caller to
// delete.
// When `input` is given it is fed the bytes read from INDIV2.DAT (the header and the
// counted entries), so that the caller can tell they are the bytes it loaded.
bool RewriteIndividuals(FileSystem& fs, RunProgress& progress, const std::string& databaseDirectory,
                        const NameTable& table, std::int32_t individualsCount, RebuildFailure& failure,
                        ContentChecksum* input = nullptr);

// The same for MARR2.DAT and MARR2.NEW: 28-byte entries, the D mark in column 28, five
// name numbers. Its pass is reported with the scale drawn again before every step.
bool RewriteMarriages(FileSystem& fs, RunProgress& progress, const std::string& databaseDirectory,
                      const NameTable& table, std::int32_t marriagesCount, RebuildFailure& failure,
                      ContentChecksum* input = nullptr);

}  // namespace vorkel
