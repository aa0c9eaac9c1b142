#include "driver/database_lock.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/driver.h"

namespace vorkel {

void UnlockDatabaseDirectory(OpenDatabase& database) {
  database.lock.reset();
  // Without the lock the directory is no longer this run's: its change list there, for
  // one, may be another run's now.
  database.directory.clear();
}

bool LockDatabaseDirectory(FileSystem& fs, OpenDatabase& database, const std::string& directory,
                           std::vector<std::string>& refusal) {
  UnlockDatabaseDirectory(database);
  const std::string path = CompanionPath(fs, directory, kLockFile);
  LockResult result = fs.LockFile(path);
  if (result.lock) {
    database.lock = std::move(result.lock);
    return true;
  }
  if (result.heldElsewhere) {
    refusal = {result.holderPid > 0 ? "The database you have selected is in use by VORKEL process " +
                                          std::to_string(result.holderPid) + "."
                                    : std::string("The database you have selected is in use by another run of VORKEL."),
               "Only one run of VORKEL at a time can work on a database."};
  } else if (result.notOwnFile) {
    // No run of VORKEL leaves a link or a special file under the lock file's name:
    // another program put it there, and writing the run's process id into it would
    // write into whatever it names.
    refusal = {"VORKEL will not use the lock file in the directory you have selected:",
               DisplayPath(BaseName(path)) + ": " + result.error + ".",
               "VORKEL never writes through a link; delete " + DisplayPath(BaseName(path)) + " and try again."};
  } else {
    refusal = {"VORKEL cannot create its lock file in the directory you have selected:",
               DisplayPath(BaseName(path)) + ": " + result.error,
               "The change list and the new database files are written there too."};
  }
  return false;
}

}  // namespace vorkel
