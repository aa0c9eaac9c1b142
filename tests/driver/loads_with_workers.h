#pragma once
// A load with given options, and what a test compares of it: every word of the table in
// table order (spelling, use count, old number), the files as read and the result.

#include <cstdint>
#include <string>
#include <vector>

#include "load/database_load.h"
#include "names/name_table.h"
#include "platform/file_system.h"

namespace vorkel::testing {

struct LoadedWord {
  std::string spelling;
  std::int32_t useCount, oldNumber;
  bool operator==(const LoadedWord&) const = default;
};

struct WorkersLoad {
  LoadResult result;
  std::vector<LoadedWord> words;  // in table order
  LoadedDatabase files;
};

inline WorkersLoad LoadWithOptions(FileSystem& fs, const std::string& directory, const LoadOptions& options) {
  RecordArrayStore store;
  NameTable table(store);
  SilentProgress progress;
  WorkersLoad loaded;
  loaded.result = LoadDatabase(fs, directory, options, table, loaded.files, progress);
  for (std::int32_t p = 1; p <= table.Total(); ++p) {
    const NameRecord record = table.Get(p);
    loaded.words.push_back({std::string(SpellingOf(record)), record.useCount, record.oldNumber});
  }
  return loaded;
}

}  // namespace vorkel::testing
