#include "driver/new_files.h"

#include "driver/driver.h"

namespace vorkel {

std::vector<std::string> RemoveNewFiles(FileSystem& fs, OpenDatabase& database) {
  std::vector<std::string> lines = RemovalLines(database.newFiles.Remove(fs, database.directory));
  // The files' names as the screen shows them; the rest of each line is ASCII.
  for (std::string& line : lines) line = DisplayPath(line);
  return lines;
}

}  // namespace vorkel
