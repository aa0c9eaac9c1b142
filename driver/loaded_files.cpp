#include "driver/loaded_files.h"

#include "driver/driver.h"

namespace vorkel {

std::vector<std::string> ChangedFileLines(const LoadedFile& file, const std::string& how) {
  if (how.empty()) return {};
  return {"The file " + file.name + " has changed since VORKEL loaded it:", how, DisplayPath(file.path),
          "Start VORKEL again to work on the database as it is now."};
}

std::vector<std::string> ChangedSinceLoaded(RunState& run, bool rereadNames) {
  for (const LoadedFile* file : {&run.loaded.names, &run.loaded.individuals, &run.loaded.marriages}) {
    std::string how = StampChange(run.fs, *file);
    if (how.empty() && rereadNames && file == &run.loaded.names) how = ContentChange(run.fs, *file);
    if (!how.empty()) return ChangedFileLines(*file, how);
  }
  return {};
}

}  // namespace vorkel
