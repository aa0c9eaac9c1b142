#pragma once
// The rebuild of a loaded and edited database, one sequence for the screens and the
// commands: the change list prepared, the old order restored, the new numbers assigned,
// INDIV2.NEW and MARR2.NEW written (each checked to have read the bytes loaded), the
// unused words dropped, the kept words sorted and linked into a tree under the root
// word, NAME2.NEW written and the files swapped, the database files checked to be the
// very files loaded before the first rename. The phases, the meter, the root word's
// search and the question of a pending stop go through RunProgress; the outcome
// comes back typed, for each front end to put in its own words. The .NEW files are
// noted in `newFiles`; deleting them after a stop is the front end's part.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/change_list.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "load/database_load.h"
#include "rebuild/new_file_ledger.h"
#include "rebuild/rebuild_failure.h"
#include "rebuild/swap.h"
#include "load/run_progress.h"

namespace vorkel {

enum class RebuildEnd {
  kReplaced,     // the new files are the database; `swap` tells of leftovers, if any, and
                 // of an undo record that could not be written
  kUnchanged,    // the changes could not be prepared, nothing replaced: `lines` say why
  kFailed,       // a step before the swap failed, nothing replaced: `failure`
  kSwapRefused,  // the swap held back before its first rename (a new file failed its
                 // check): `swap` says why
  kFileChanged,  // a database file is no longer the file loaded: `changedFile`, `change`
  kStopped,      // a stop was asked for before the swap: `signal`; `swap`, when the
                 // stop came at the swap's commit point
  kMixed,        // the swap failed and so did its undo: `swap` says where things stand
  kNoRootWord,   // no root word NAME and no free entry for it: `lines` are the search's;
                 // INDIV2.NEW and MARR2.NEW stay
  kOrderLost,    // the names could not be sorted back into their old order: `code`
};

struct RebuildOutcome {
  RebuildEnd end = RebuildEnd::kUnchanged;
  std::vector<std::string> lines;
  RebuildFailure failure;  // kFailed
  SwapResult swap;         // the ends the swap decided
  bool leftovers = false;  // kReplaced: a file of the swap could not be deleted
  std::int32_t words = 0;  // kReplaced: the words the new NAME2.DAT holds
  int signal = 0;
  int code = 0;
  const LoadedFile* changedFile = nullptr;
  FileChange change;  // kFileChanged: what differs
};

// The changes the editing recorded, as old numbers; false with `error` when they
// cannot be had.
using PrepareChanges = std::function<bool(std::vector<ChangeRecord>& changes, std::string& error)>;

// Rebuilds the database in `directory` (ending in "/") from `table` as the editing left
// it (alphabetised), against the files as `loaded` read them. With `dictionary`, that
// is VORKEL.DCT's new content, which replaces it within the swap (SwapGate::dictionary),
// so that the dictionary is always of the database's generation. The swap writes the
// undo record too (undo_record.h), with VORKEL.DCT as the load read it.
RebuildOutcome RunRebuild(FileSystem& fs, const std::string& directory, NameTable& table,
                          const LoadedDatabase& loaded, NewFileLedger& newFiles, const PrepareChanges& prepareChanges,
                          RunProgress& progress, const std::optional<std::string>& dictionary = std::nullopt);

}  // namespace vorkel
