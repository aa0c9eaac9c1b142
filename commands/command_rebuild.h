#pragma once
// The rebuild and commit of a command: the shared rebuild (rebuild/database_rebuild.h)
// after the edits, reporting on standard error instead of the screen, with the
// commands' words for how it ended.

#include <optional>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "commands/name_loading.h"
#include "commands/progress_line.h"
#include "database/change_list.h"

namespace vorkel {

enum class CommandRebuildEnd {
  kReplaced,   // the new files are the database, the previous ones the .OLD files
  kUnchanged,  // stopped before the swap: the database files are as they were
  kStopped,    // a stop was asked for before the swap (signal): nothing replaced
  kMixed,      // the swap failed and so did its undo: the lines say where things stand
};

struct RebuildResult {
  CommandRebuildEnd end = CommandRebuildEnd::kUnchanged;
  std::vector<std::string> lines;  // what to tell the user (also for kReplaced: leftovers)
  int signal = 0;
  std::int32_t words = 0;  // kReplaced: the words the new NAME2.DAT holds
};

// Rebuilds the database of `loaded` (its table as the editing left it, alphabetised)
// with the change records `changes` (table positions, as the editor writes them). The
// phases and the question of a pending stop go through `progress`. With `dictionary`,
// VORKEL.DCT's new content, replaced within the swap of the database files.
RebuildResult RebuildDatabase(FileSystem& fs, const std::string& directory, LoadedNames& loaded,
                              const std::vector<ChangeRecord>& changes, ProgressLine& progress,
                              const std::optional<std::string>& dictionary = std::nullopt);

}  // namespace vorkel
