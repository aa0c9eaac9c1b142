/*
 * Builds the four-line message for a database file that differs from the loaded one, reason
 * second, path third.
 */
#include "driver/loaded_files.h"

#include "driver/driver.h"

namespace vorkel {

std::vector<std::string> ChangedFileLines(const LoadedFile& file, const std::string& how) {
  if (how.empty()) return {};
  return {"The file " + file.name + " has changed since VORKEL loaded it:", how, DisplayPath(file.path),
          "Start VORKEL again to work on the database as it is now."};
}

}  // namespace vorkel
