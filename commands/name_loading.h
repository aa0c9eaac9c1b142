#pragma once
// The names of a database loaded as the screens load them (the shared load of
// load/database_load.h), with the commands' messages for what stops it. The commands
// see the very list the name list editor shows.

#include <string>
#include <vector>

#include "commands/commands.h"
#include "names/name_table.h"
#include "names/record_array.h"
#include "platform/file_system.h"
#include "load/database_load.h"

namespace vorkel {

struct LoadedNames {
  LoadedNames() : table(store) {}
  LoadedNames(const LoadedNames&) = delete;
  LoadedNames& operator=(const LoadedNames&) = delete;

  RecordArrayStore store;
  NameTable table;
  // What was read of each file, so that a rebuild can tell they are still those files.
  LoadedDatabase files;
};

// Loads the database in `directory` (ending in "/"). Answers false, with the lines that
// say why, when a file is missing, cannot be read, or its header does not fit it. With
// `rebuildFollows`, the new files' making begins beside the load (LoadOptions::prepareRebuild).
bool LoadNames(FileSystem& fs, const std::string& directory, const CapitalisationRules& rules, LoadedNames& loaded,
               std::vector<std::string>& error, bool rebuildFollows = false);

}  // namespace vorkel
