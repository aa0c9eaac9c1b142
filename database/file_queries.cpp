/*
 * Answers whether files and directories exist, and finds files whose names may stand in any case.
 * FindFileIgnoringCase does the matching; CompanionPath and HoldsDatabase build on it. Directory
 * and name are simply joined, so a directory given to these three must bring its own final slash.
 */
#include "database/file_queries.h"

#include <algorithm>

#include "common/text_rules.h"
#include "database/file_names.h"

namespace vorkel {
namespace {

std::string WithoutTrailingSlash(const std::string& path) {
  // The length test keeps "/" from becoming an empty path.
  if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
  return path;
}

}  // namespace

bool FileExists(FileSystem& fs, const std::string& path) { return fs.IsFile(path); }

bool DirectoryExists(FileSystem& fs, const std::string& path) {
  return path == "/" || fs.IsDirectory(WithoutTrailingSlash(path));
}

std::string ProgramPath(FileSystem& fs) { return fs.ExecutablePath(); }

std::string FindFileIgnoringCase(FileSystem& fs, const std::string& directory, const std::string& canonical) {
  // The exact name wins over any case twin and saves listing the directory.
  if (fs.IsFile(directory + canonical)) return canonical;
  const std::string wanted = UpperAscii(canonical);
  std::vector<std::string> names = fs.ListDirectory(directory);
  std::sort(names.begin(), names.end());  // the same choice every time among case twins
  for (const std::string& name : names)
    if (UpperAscii(name) == wanted && fs.IsFile(directory + name)) return name;
  return {};
}

std::string CompanionPath(FileSystem& fs, const std::string& directory, const std::string& canonical) {
  const std::string existing = FindFileIgnoringCase(fs, directory, canonical);
  if (!existing.empty()) return directory + existing;
  const std::string database = FindFileIgnoringCase(fs, directory, kNameDatFile);
  // A single upper-case letter decides against lower case: name2.dat gives changes.lst, while
  // Name2.dat, or no database at all, gives CHANGES.LST.
  const bool lowerCase = !database.empty() && database == LowerAscii(database);
  return directory + (lowerCase ? LowerAscii(canonical) : canonical);
}

bool HoldsDatabase(FileSystem& fs, const std::string& directory) {
  return !FindFileIgnoringCase(fs, directory, kNameDatFile).empty() ||
         !FindFileIgnoringCase(fs, directory, kSwapJournalFile).empty();
}

}  // namespace vorkel
