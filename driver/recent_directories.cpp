/*
 * Converts the list of recent directories between file text and memory and reorders it, while
 * reading and writing the file itself is left to the caller.
 */
#include "driver/recent_directories.h"

#include <utility>

#include "common/text_rules.h"

namespace vorkel {

std::string WithTrailingSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

std::vector<std::string> ParseRecentDirectories(const std::string& content) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start < content.size() && entries.size() < kMaxRecentDirectories) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    entries.push_back(WithTrailingSlash(line));
    start = end + 1;
  }
  return entries;
}

std::string FormatRecentDirectories(const std::vector<std::string>& entries) {
  std::string content;
  for (const std::string& entry : entries) content += entry + "\r\n";
  return content;
}

// Each pass puts the carried entry in place and picks up the one it displaced, until that is the
// old copy of the chosen one: A, B, C with C chosen becomes C, A, B. If no old copy turns up, the
// former last entry is what remains in hand.
void MoveToFront(std::vector<std::string>& entries, const std::string& chosen) {
  std::string carry = chosen;
  for (std::string& entry : entries) {
    std::swap(entry, carry);
    if (carry == chosen) return;
  }
  if (entries.size() < kMaxRecentDirectories) entries.push_back(carry);
}

std::string ConfigurationFileName(const std::string& programPath) {
  const std::string directory = DirectoryPart(programPath);
  std::string base = BaseName(programPath);
  const auto dot = base.find_last_of('.');
  // A dot in first place belongs to the name: a base of ".tool" gives ".tool.CFG", while
  // "tool.exe" gives "tool.CFG".
  if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
  return directory + base + ".CFG";
}

}  // namespace vorkel
