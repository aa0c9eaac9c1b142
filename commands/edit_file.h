#pragma once
// The file of edits that vorkel --apply makes: UTF-8 (or ASCII) text, one edit a line.
//
//   delete N "S"            delete word N: its references become no name
//   merge N "S" M "T"       merge word N into word M: N's references go to M
//   respell N "S" TEXT      Edit Name on word N with TEXT (at most 16 characters of code page 437)
//   # comment               (and blank lines) skipped
//
// N and M are the numbers vorkel --list prints, each followed by the spelling the list
// shows for it, in double quotes (a double quote inside written twice), which says which
// word the line means. Blanks and tabs separate the parts. TEXT is the rest of the line
// with the blanks around it removed, or one part in double quotes. Outside double
// quotes, a # at the start of a part begins a comment that runs to the end of the line.

#include <cstdint>
#include <optional>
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
  // The spellings written after N and M (UTF-8, as --list shows them), when given.
  std::optional<std::string> wordSpelling, targetSpelling;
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

// A spelling (UTF-8) as an edit line writes it: in double quotes, each double quote
// inside written twice.
std::string QuotedSpelling(std::string_view utf8);

// TEXT of respell (UTF-8) as a line can give it: as it is, or quoted when it would not
// read back as itself (blanks at either end, a double quote first, a # after a blank).
std::string RespellText(std::string_view utf8);

}  // namespace vorkel
