#pragma once
// The list of recently used database directories and its file: one directory a line,
// most recent first, at most eight.

#include <string>
#include <vector>

namespace vorkel {

inline constexpr std::size_t kMaxRecentDirectories = 8;

// A directory text brought to end in "/".
std::string WithTrailingSlash(std::string directory);

// The entries of a recent-directories file: its first eight lines (CR LF or LF), each
// brought to end in "/"; a blank line is the root "/".
std::vector<std::string> ParseRecentDirectories(const std::string& content);

// The file content for a list: one line per entry, each ended by CR LF.
std::string FormatRecentDirectories(const std::vector<std::string>& entries);

// Moves `chosen` to the front: an entry equal to it moves up, the others shift down by
// one; a new directory is added first and, with eight entries already, the oldest drops.
void MoveToFront(std::vector<std::string>& entries, const std::string& chosen);

// The configuration file beside the program: its directory, its base name without the
// extension, and ".CFG".
std::string ConfigurationFileName(const std::string& programPath);

}  // namespace vorkel
