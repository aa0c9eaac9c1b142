#include "commands/edit_file.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/cp437.h"

namespace vorkel {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::size_t kMaxSpelling = 16;

// Text between single quotes, for a message.
std::string InQuotes(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

// The next part of a line, separated by blanks; `rest` moves past it.
std::string_view NextPart(std::string_view& rest) {
  rest = Trimmed(rest);
  const std::size_t end = rest.find_first_of(kBlanks);
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return part;
}

// A word number: decimal digits, of any number. Its digits are kept as written (without
// leading zeros) for the messages; its value stops at the largest std::int64_t, far
// past any word.
struct WordNumber {
  std::int64_t value = 0;
  std::string digits;
};

std::optional<WordNumber> ParseNumber(std::string_view part) {
  if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::size_t significant = std::min(part.find_first_not_of('0'), part.size() - 1);
  WordNumber number{0, std::string(part.substr(significant))};
  constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
  for (const char c : number.digits) {
    const int digit = c - '0';
    if (number.value > (kLargest - digit) / 10) {
      number.value = kLargest;
      break;
    }
    number.value = number.value * 10 + digit;
  }
  return number;
}

// TEXT as code page 437, or the reason it cannot be a spelling.
bool SpellingText(std::string_view utf8, std::string& cp437, std::string& reason) {
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> decoded = DecodeUtf8(utf8, at);
    if (!decoded) {  // ReadEditFile refuses such a file whole; text from elsewhere may hold it
      reason = "the spelling is not UTF-8 text";
      return false;
    }
    const char32_t cp = *decoded;
    const std::string shown(utf8.substr(start, at - start));
    if (cp < 0x20 || cp == 0x7F) {
      reason = "the spelling holds a control character";
      return false;
    }
    const std::optional<std::uint8_t> byte = UnicodeToCp437(cp);
    if (!byte) {
      reason = InQuotes(shown) + " is not a character of code page 437, which the database holds";
      return false;
    }
    cp437 += static_cast<char>(*byte);
  }
  if (cp437.size() > kMaxSpelling) {
    reason = "the spelling has " + std::to_string(cp437.size()) + " characters; a word holds at most 16";
    return false;
  }
  return true;
}

}  // namespace

bool ReadEditFile(FileSystem& fs, const std::string& path, std::string& text, std::string& error) {
  if (fs.IsDirectory(path)) {
    error = path + " is a directory, not a file of edits";
    return false;
  }
  if (const std::optional<std::uint64_t> size = fs.FileSize(path); size && *size > kMaxEditFileBytes) {
    error = path + " is too large for a file of edits (" + std::to_string(*size) + " bytes; at most " +
            std::to_string(kMaxEditFileBytes) + ")";
    return false;
  }
  std::string reason;
  if (!fs.ReadFilePrefix(path, kMaxEditFileBytes + 1, text, reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  if (text.size() > kMaxEditFileBytes) {
    error = path + " is too large for a file of edits (more than " + std::to_string(kMaxEditFileBytes) + " bytes)";
    return false;
  }
  if (text.find('\0') != std::string::npos) {
    error = path + " is a binary file, not a text file of edits";
    return false;
  }
  int line = 1;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n') ++line;
    if (!DecodeUtf8(text, at)) {
      error = path + " is not UTF-8 text (line " + std::to_string(line) + "); save it as UTF-8 or ASCII";
      return false;
    }
  }
  return true;
}

EditFile ParseEditFile(std::string_view text) {
  EditFile file;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  int lineNumber = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;

    const auto fault = [&](std::string reason) { file.faults.push_back({lineNumber, std::move(reason)}); };
    std::string_view rest = line;
    const std::string_view command = NextPart(rest);
    Edit edit;
    edit.line = lineNumber;
    if (command == "delete") {
      edit.kind = EditKind::kDelete;
    } else if (command == "merge") {
      edit.kind = EditKind::kMerge;
    } else if (command == "respell") {
      edit.kind = EditKind::kRespell;
    } else {
      fault(InQuotes(command) + " is not an edit; the edits are delete N, merge N M and respell N TEXT");
      continue;
    }
    const std::string_view first = NextPart(rest);
    const std::optional<WordNumber> word = ParseNumber(first);
    if (!word) {
      fault(first.empty() ? std::string(command) + " needs the number of a word"
                          : InQuotes(first) + " is not the number of a word");
      continue;
    }
    edit.word = word->value;
    edit.wordDigits = word->digits;
    if (edit.kind == EditKind::kDelete) {
      if (!Trimmed(rest).empty()) {
        fault("delete takes one number, not more");
        continue;
      }
    } else if (edit.kind == EditKind::kMerge) {
      const std::string_view second = NextPart(rest);
      const std::optional<WordNumber> target = ParseNumber(second);
      if (!target) {
        fault(second.empty() ? std::string("merge needs the number of the word to merge into")
                             : InQuotes(second) + " is not the number of a word");
        continue;
      }
      if (!Trimmed(rest).empty()) {
        fault("merge takes two numbers, not more");
        continue;
      }
      edit.target = target->value;
      edit.targetDigits = target->digits;
    } else {
      const std::string_view spelling = Trimmed(rest);
      if (spelling.empty()) {
        fault("respell needs the new spelling after the number");
        continue;
      }
      std::string reason;
      if (!SpellingText(spelling, edit.text, reason)) {
        fault(reason);
        continue;
      }
    }
    file.edits.push_back(std::move(edit));
  }
  return file;
}

}  // namespace vorkel
