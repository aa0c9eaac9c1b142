#pragma once
// The names of a database loaded as the screens' loading phases load them: each file's
// header judged against the file, every word read and recapitalised by the rules, the
// references of the individuals and marriages counted, the table alphabetised and
// VORKEL.DCT applied. The commands see the very list the name list editor shows.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "database/loaded_file.h"
#include "names/name_table.h"
#include "names/record_array.h"
#include "platform/file_system.h"

namespace vorkel {

struct LoadedNames {
  LoadedNames() : table(store) {}
  LoadedNames(const LoadedNames&) = delete;
  LoadedNames& operator=(const LoadedNames&) = delete;

  RecordArrayStore store;
  NameTable table;
  std::int32_t individualsCount = 0;
  std::int32_t marriagesCount = 0;
  // What was read of each file, so that a rebuild can tell they are still those files.
  LoadedFile names;
  LoadedFile individuals;
  LoadedFile marriages;
};

// Loads the database in `directory` (ending in "/"). Answers false, with the lines that
// say why, when a file is missing, cannot be read, or its header does not fit it.
bool LoadNames(FileSystem& fs, const std::string& directory, const CapitalisationRules& rules, LoadedNames& loaded,
               std::vector<std::string>& error);

}  // namespace vorkel
