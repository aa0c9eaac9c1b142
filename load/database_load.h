#pragma once
// Loading a database for editing and rebuilding, one sequence for the screens and the
// commands: each file's header judged against the file, every word read and
// recapitalised by the rules, the references of the individuals and marriages counted,
// the table alphabetised and VORKEL.DCT applied. What was read of each file (its stamp
// and the checksum of its bytes) is noted, so that the rebuild can tell the files are
// still those files. The phases and the meter are told through RunProgress; a
// failure comes back typed, for each front end to put in its own words.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/loaded_file.h"
#include "names/capitalisation.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "load/run_progress.h"

namespace vorkel {

// The three database files as the load read them, and the entries the headers of the
// individuals and marriages files count.
struct LoadedDatabase {
  LoadedFile names;
  LoadedFile individuals;
  LoadedFile marriages;
  std::int32_t individualsCount = 0;
  std::int32_t marriagesCount = 0;
  // VORKEL.DCT as the load read it (none when there was none): what the dictionary was
  // before the run, which the undo record keeps.
  std::optional<std::string> dictionary;
};

enum class LoadFailure {
  kNone,
  kFileMissing,     // no file of the name in the directory
  kFileUnreadable,  // reading it failed: `reason`
  kBadHeader,       // its header does not fit the file: `headerProblem`
  kFileShorter,     // it became shorter while it was read
  kNoTable,         // the name table could not be created: `code`, for `total` words
  kSortFailed,      // the alphabetical sort failed: `code`
  kNoDictionary,    // VORKEL.DCT is there but cannot be read: `reason`
};

struct LoadResult {
  LoadFailure failure = LoadFailure::kNone;
  const char* file = nullptr;              // the upper-case name of the database file concerned
  std::string path;                        // where it was found (empty when missing)
  std::string reason;                      // the file system's reason
  std::vector<std::string> headerProblem;  // the header check's lines
  int code = 0;
  std::int32_t total = 0;

  bool Loaded() const { return failure == LoadFailure::kNone; }
};

struct LoadOptions {
  CapitalisationRules rules;
  // The path as the lines of a header problem show it; as it is when null.
  std::string (*shownPath)(const std::string& path) = nullptr;
  // The screens sort even a table without words, whose sort the store refuses; the
  // commands have nothing to sort then.
  bool sortEmptyTable = false;
  // Threads that count the references, and that recapitalise and put the words, beside
  // the one that reads the files; below 0, as many as the machine's cores make worth it
  // for each; 0 none.
  int countingWorkers = -1;
  // The alphabetising is worked out on a thread of its own while the references are
  // counted; false sorts in its phase, on the calling thread.
  bool sortAhead = true;
  // For a run that rebuilds at once: INDIV2.NEW is made ready (FileSystem::PrepareNewFile)
  // as soon as the headers are judged, its room set aside beside the load.
  bool prepareRebuild = false;
};

// Loads the database in `directory` (ending in "/") into `table` and `loaded`. The
// phases begin with their status texts: "Gathering information" (the checks and the
// words), "Search each individual and count the names", "Search the marriages and count
// the names" and "Alphabetizing the names" (the sort and the dictionary).
LoadResult LoadDatabase(FileSystem& fs, const std::string& directory, const LoadOptions& options, NameTable& table,
                        LoadedDatabase& loaded, RunProgress& progress);

}  // namespace vorkel
