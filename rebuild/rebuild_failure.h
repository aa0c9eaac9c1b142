#pragma once
// How a step of the rebuild before the swap fails, as a value: what went wrong, the file
// concerned and the file system's reason, with the numbers that tell it. The front ends
// put it in their own words (the screens' stop screen, the commands' standard error).

#include <cstdint>
#include <string>

namespace vorkel {

enum class RebuildFailureKind {
  kNone,
  kNegativeCount,    // the entry count of `file` is negative: `expected`
  kFileMissing,      // `file` is not in the database directory
  kFileShorter,      // `file` holds `found` complete entries, not the `expected` its header counts
  kFileUnreadable,   // reading `file` failed: `reason`
  kHeaderChanged,    // `file`'s header now counts `found` entries, not the `expected` loaded
  kFileUnwritable,   // writing the new file `file` failed: `reason`
  kNumberUnfit,      // name number `found` was given the new number `expected`, beyond 16 bits
  kTooManyNumbers,   // the new files would need `found` name numbers, more than `expected` fit
  kKeptCountUnfit,   // `found` words to write do not fit the table of `expected` words
  kNumberOutside,    // the word `word` has the new number `found`, outside 1 to `expected`
  kLinkUnfit,        // the word `word` has a link beyond 16 bits
  kNumberTwice,      // two words have the new number `found`
};

struct RebuildFailure {
  RebuildFailureKind kind = RebuildFailureKind::kNone;
  std::string file;    // the file's name as it stands in the directory (upper case when missing)
  std::string reason;  // the file system's reason
  std::string word;    // the spelling concerned, without trailing blanks
  std::int64_t found = 0;
  std::int64_t expected = 0;

  bool Failed() const { return kind != RebuildFailureKind::kNone; }
  bool operator==(const RebuildFailure&) const = default;
};

}  // namespace vorkel
