#pragma once
// The header record of a database file judged against the file before anything is
// loaded: an empty file, a count that is not a number, a count of more entries than the
// file holds, or more than the program's counts can hold, stop the run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorkel {

struct HeaderVerdict {
  std::int64_t count = 0;             // the entries the header counts
  std::vector<std::string> problem;   // why the file cannot be used; empty when it can
};

// `header` is the file's first 21 bytes (fewer when the file is shorter), `fileSize` its
// length, `name` its upper-case name and `shownPath` its path as the screen shows it.
// `maxCount` is the largest count NAME2.DAT may state (65535 names), or -1 for the
// other files.
//
// A count of blanks and NUL bytes only, with no digit, is the count of a file without
// entries: it reads as 0 when the file holds no complete entry after its header, and is
// refused when it does, since reading it as 0 would drop those entries.
HeaderVerdict JudgeHeader(const char* name, std::string_view header, std::uint64_t fileSize, int recordLength,
                          const std::string& shownPath, std::int64_t maxCount = -1);

// Bytes as printable text for a message, to be shown between double quotes: printable
// ASCII as itself, a backslash or double quote escaped with a backslash, every other
// byte as \xNN.
std::string EscapedBytes(std::string_view bytes);

}  // namespace vorkel
