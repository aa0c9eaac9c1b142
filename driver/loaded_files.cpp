/*
 * Words the message for a changed database file: its name, what differs, its path for the screen,
 * and the advice to start again.
 */
#include "driver/loaded_files.h"

#include "commands/rebuild_failure_text.h"
#include "driver/driver.h"

namespace vorkel {

std::vector<std::string> ChangedFileLines(const LoadedFile& file, const FileChange& change) {
  if (!change.Changed()) return {};
  return {"The file " + file.name + " has changed since VORKEL loaded it:", FileChangeText(change),
          DisplayPath(file.path),
          "Start VORKEL again to work on the database as it is now."};
}

}  // namespace vorkel
