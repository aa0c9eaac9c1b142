/*
 * Builds the new content in memory, the old bytes followed by the new lines, and then replaces the
 * file whole. The call for one spelling goes through the call for several, which gets its content
 * from the function that only reads.
 */
#include "names/dictionary_append.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {

bool AppendDictionaryLine(FileSystem& fs, const std::string& databaseDirectory, std::string_view spelling,
                          std::string& error) {
  const std::string one(spelling);
  return AppendDictionaryLines(fs, databaseDirectory, std::span<const std::string>(&one, 1), error);
}

bool DictionaryWithLines(FileSystem& fs, const std::string& databaseDirectory,
                         std::span<const std::string> spellings, std::string& content, std::string& error) {
  const std::string path = CompanionPath(fs, databaseDirectory, kDictionaryFile);
  content.clear();
  std::string reason;
  // An absent file is no failure: the content stays empty and the new lines become the whole file.
  if (FileExists(fs, path) && !fs.ReadFile(path, content, reason)) {
    error = "The dictionary file " + BaseName(path) + " cannot be read: " + reason;
    return false;
  }
  // A last line left without its line end would otherwise run into the new one.
  if (!content.empty() && content.back() != '\n') content += "\r\n";
  // Lines already there are not compared, so a word may get a second line; the later one wins when
  // the dictionary is applied.
  for (const std::string& spelling : spellings) {
    content += WithoutTrailingBlanks(spelling);
    content += "\r\n";
  }
  return true;
}

bool AppendDictionaryLines(FileSystem& fs, const std::string& databaseDirectory,
                           std::span<const std::string> spellings, std::string& error) {
  // Without spellings the file is neither read, created nor rewritten.
  if (spellings.empty()) return true;
  std::string content, reason;
  if (!DictionaryWithLines(fs, databaseDirectory, spellings, content, error)) return false;
  const std::string path = CompanionPath(fs, databaseDirectory, kDictionaryFile);
  if (!fs.WriteFileAtomically(path, content, reason)) {
    error = "The dictionary file " + BaseName(path) + " cannot be written: " + reason;
    return false;
  }
  return true;
}

}  // namespace vorkel
