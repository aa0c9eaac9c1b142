/*
 * Runs the shared database load and turns its outcome into true or into error lines a command can
 * print. The table and the file details go straight into the caller's LoadedNames; the result
 * serves only for the messages.
 */
#include "commands/name_loading.h"

namespace vorkel {

bool LoadNames(FileSystem& fs, const std::string& directory, const CapitalisationRules& rules, LoadedNames& loaded,
               std::vector<std::string>& error, bool rebuildFollows) {
  LoadOptions options;
  options.rules = rules;
  options.prepareRebuild = rebuildFollows;
  SilentProgress progress;
  LoadResult result = LoadDatabase(fs, directory, options, loaded.table, loaded.files, progress);
  const std::string& path = result.path;
  switch (result.failure) {
    // Success is the one case that returns here and leaves error untouched; the failures break out
    // and reach the false at the end.
    case LoadFailure::kNone: return true;
    case LoadFailure::kFileMissing: error = {directory + " has no file " + result.file}; break;
    case LoadFailure::kFileUnreadable: error = {"cannot read " + path + ": " + result.reason}; break;
    // Taken over whole, where the other failures build a single line.
    case LoadFailure::kBadHeader: error = std::move(result.headerProblem); break;
    case LoadFailure::kFileShorter: error = {path + " became shorter while it was read"}; break;
    case LoadFailure::kNoTable:
      error = {"there is not enough memory for a table of " + std::to_string(result.total) + " names (code " +
               std::to_string(result.code) + ")"};
      break;
    case LoadFailure::kSortFailed:
      error = {"the names could not be alphabetised (code " + std::to_string(result.code) + ")"};
      break;
    case LoadFailure::kNoDictionary: error = {"the dictionary file VORKEL.DCT cannot be read: " + result.reason}; break;
  }
  return false;
}

}  // namespace vorkel
