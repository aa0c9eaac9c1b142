#pragma once
// The header record of a database file judged against the file before anything is
// loaded: an empty file, a count that is not a number, a count of more entries than the
// file holds, or more than the program's counts can hold, stop the run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorkel {

// The most entries a header may count: the program counts entries in 32 bits.
inline constexpr std::int64_t kMaxProgramCount = 2'147'483'647;

// What keeps a file from being used, in the order the judgement looks.
enum class HeaderFault {
  kNone,
  kEmpty,               // no header at all
  kNotANumber,          // a count that is not a number
  kNoCountForEntries,   // blanks (no digit) before entries
  kInsideHeader,        // the file ends inside its header record
  kTooManyNames,        // NAME2.DAT counts more names than name numbers reach
  kShorter,             // the file holds fewer entries than the header counts
  kPastProgramCount,    // more than kMaxProgramCount, in a file that holds them
};

struct HeaderVerdict {
  std::int64_t count = 0;             // the entries the header counts
  HeaderFault fault = HeaderFault::kNone;
  std::vector<std::string> problem;   // why the file cannot be used (the screens' lines); empty when it can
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
