#pragma once
// The file of edits that vorkel --apply makes: UTF-8 (or ASCII) text, one edit a line.
//
//   delete N        delete word N: its references become no name
//   merge N M       merge word N into word M: N's references go to M
//   respell N TEXT  Edit Name on word N with TEXT (at most 16 characters of code page 437)
//   # comment       (and blank lines) skipped
//
// N and M are the numbers vorkel --list prints. Blanks and tabs separate the parts;
// TEXT is the rest of the line with the blanks around it removed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {

// The largest file of edits read: far more than one line for each of 65,535 words.
inline constexpr std::uint64_t kMaxEditFileBytes = 16 * 1024 * 1024;

enum class EditKind { kDelete, kMerge, kRespell };

struct Edit {
  int line = 0;  // 1-based line of the file
  EditKind kind = EditKind::kDelete;
  std::int64_t word = 0;    // N (a number past the largest std::int64_t reads as that largest)
  std::int64_t target = 0;  // M (kMerge)
  // N and M as written, without leading zeros: what a refusal names them by, whatever
  // their number of digits.
  std::string wordDigits, targetDigits;
  std::string text;         // TEXT in code page 437 (kRespell)
};

struct EditFault {
  int line = 0;
  std::string reason;
  bool operator==(const EditFault&) const = default;
};

struct EditFile {
  std::vector<Edit> edits;
  std::vector<EditFault> faults;  // malformed lines, in line order
};

// Reads the file whole. Answers false, with one line in `error`, when it cannot be read,
// is larger than kMaxEditFileBytes, holds NUL bytes (a binary file) or is not UTF-8.
bool ReadEditFile(FileSystem& fs, const std::string& path, std::string& text, std::string& error);

// The edits of the text, and a fault for every line that is not one (a spelling that is
// not UTF-8 included, though ReadEditFile refuses such a file before).
EditFile ParseEditFile(std::string_view text);

}  // namespace vorkel
