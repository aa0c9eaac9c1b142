#include "names/dictionary.h"

#include "database/file_queries.h"

namespace vorkel {

void ApplyDictionaryText(const std::string& content, NameTable& table) {
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;

    NameRecord key;
    SetSpelling(key, line);
    const PackedNameRecord keyBytes = Pack(key);
    // The table is sorted by exactly this key, so the first equal element is found by
    // binary search with the same answer as a scan from element 1.
    const std::int32_t found =
        table.Store().FindElementSorted(table.Handle(), 1, table.Total(), kSpellingKey, keyBytes);
    if (found >= 1) {
      NameRecord record = table.Get(found);
      record.spelling = key.spelling;
      table.Put(found, record);
    }
  }
}

bool ApplyDictionary(FileSystem& fs, const std::string& databaseDirectory, NameTable& table, std::string& error) {
  const std::string path = CompanionPath(fs, databaseDirectory, "VORKEL.DCT");
  // A directory of that name is not taken for an absent file: the read refuses it.
  if (!FileExists(fs, path) && !fs.IsDirectory(path)) return true;
  std::string content;
  if (!fs.ReadFile(path, content, error)) {
    error = path + ": " + error;
    return false;
  }
  ApplyDictionaryText(content, table);
  return true;
}

}  // namespace vorkel
