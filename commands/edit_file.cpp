#include "commands/edit_file.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/cp437.h"

namespace vorkel {
namespace {

constexpr std::string_view kBlanks = " \t";
// Counted after conversion, when each character is one byte. The message in SpellingText spells
// the 16 out, so the two have to change together.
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
  // Needed before the substr below, which throws when its start is npos.
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (!DecodeUtf8(text, at)) return false;
  return true;
}

// The parts of one line, left to right: words separated by blanks, or text in double
// quotes, up to the end of the line or a comment (a # at the start of a part).
class LineParts {
 public:
  explicit LineParts(std::string_view line) : rest_(line) {}

  // Whether only blanks or a comment are left.
  bool AtEnd() {
    rest_ = Trimmed(rest_);
    return rest_.empty() || rest_.front() == '#';
  }
  bool QuoteNext() { return !AtEnd() && rest_.front() == '"'; }

  // The next part that is not in quotes (empty at the end), as written.
  std::string_view Plain() {
    if (AtEnd()) return {};
    const std::size_t end = rest_.find_first_of(kBlanks);
    const std::string_view part = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end);
    return part;
  }

  // The part in double quotes that comes next (QuoteNext), without the quotes and with
  // each doubled quote as one; false, with the reason, when it is not well formed.
  bool Quoted(std::string& text, std::string& reason) {
    for (std::size_t at = 1;; ++at) {
      if (at >= rest_.size()) {
        reason = "the spelling " + std::string(rest_) + " has no closing double quote";
        return false;
      }
      if (rest_[at] != '"') {
        text += rest_[at];
      } else if (at + 1 < rest_.size() && rest_[at + 1] == '"') {
        text += '"';
        ++at;
      } else {
        const std::string_view after = rest_.substr(at + 1);
        if (!after.empty() && kBlanks.find(after.front()) == std::string_view::npos) {
          reason = "a blank must follow the closing double quote of " + std::string(rest_.substr(0, at + 1)) +
                   " (a double quote inside a spelling is written twice)";
          return false;
        }
        rest_ = after;
        break;
      }
    }
    if (IsUtf8(text)) return true;
    reason = "the spelling is not UTF-8 text";
    return false;
  }

  // What is left before a comment, without the blanks around it.
  std::string_view Remainder() {
    std::string_view text = Trimmed(rest_);
    rest_ = {};
    // What is left follows a blank, so a # that begins it begins a comment.
    if (text.starts_with('#')) return {};
    for (std::size_t at = 1; at < text.size(); ++at)
      if (text[at] == '#' && kBlanks.find(text[at - 1]) != std::string_view::npos) {
        text = Trimmed(text.substr(0, at));
        break;
      }
    return text;
  }

 private:
  std::string_view rest_;
};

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
    // Decoding moves `at` past the character, so the loop has no step of its own; `start` keeps
    // the beginning for the message.
    const std::optional<char32_t> decoded = DecodeUtf8(utf8, at);
    if (!decoded) {  // ReadEditFile refuses such a file whole; text from elsewhere may hold it
      reason = "the spelling is not UTF-8 text";
      return false;
    }
    const char32_t cp = *decoded;
    const std::string shown(utf8.substr(start, at - start));
    // A tab between two parts of the spelling ends here too, since trimming removes only the
    // blanks around it.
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
  // Measured on the converted text, so an accented letter that takes two bytes in UTF-8 counts
  // once.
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
  // One byte more than the limit is asked for, so a file of exactly the limit passes while a
  // larger one shows itself, even when its size was not known above or grew since.
  if (!fs.ReadFilePrefix(path, kMaxEditFileBytes + 1, text, reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  if (text.size() > kMaxEditFileBytes) {
    error = path + " is too large for a file of edits (more than " + std::to_string(kMaxEditFileBytes) + " bytes)";
    return false;
  }
  // NUL is valid UTF-8, so the decoding loop below would not stop it.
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
    LineParts parts(line);
    const std::string_view command = parts.Plain();
    Edit edit;
    edit.line = lineNumber;
    if (command == "delete") {
      edit.kind = EditKind::kDelete;
    } else if (command == "merge") {
      edit.kind = EditKind::kMerge;
    } else if (command == "respell") {
      edit.kind = EditKind::kRespell;
    } else {
      fault(InQuotes(command) + " is not an edit (delete, merge or respell)");
      continue;
    }
    // A number, and the spelling in quotes after it when there is one.
    std::string reason;
    const auto word = [&](const std::string& missing, std::string& digits, std::int64_t& value,
                          std::optional<std::string>& spelling) {
      if (parts.QuoteNext()) {
        reason = "a spelling in double quotes comes after the number of its word";
        return false;
      }
      const std::string_view part = parts.Plain();
      const std::optional<WordNumber> number = ParseNumber(part);
      if (!number) {
        reason = part.empty() ? missing : InQuotes(part) + " is not the number of a word";
        return false;
      }
      value = number->value;
      digits = number->digits;
      if (!parts.QuoteNext()) return true;
      spelling.emplace();
      return parts.Quoted(*spelling, reason);
    };
    if (!word(std::string(command) + " needs the number of a word", edit.wordDigits, edit.word, edit.wordSpelling)) {
      fault(reason);
      continue;
    }
    if (edit.kind == EditKind::kDelete) {
      if (!parts.AtEnd()) {
        fault("delete takes one number and its spelling, not more");
        continue;
      }
    } else if (edit.kind == EditKind::kMerge) {
      if (!word("merge needs the number of the word to merge into", edit.targetDigits, edit.target,
                edit.targetSpelling)) {
        fault(reason);
        continue;
      }
      if (!parts.AtEnd()) {
        fault("merge takes two numbers, each with its spelling, not more");
        continue;
      }
    } else {
      std::string spelling;
      if (parts.QuoteNext()) {
        if (!parts.Quoted(spelling, reason)) {
          fault(reason);
          continue;
        }
        if (!parts.AtEnd()) {
          fault("the new spelling in double quotes ends the line");
          continue;
        }
      } else {
        spelling = parts.Remainder();
      }
      if (spelling.empty()) {
        fault(edit.wordSpelling ? "respell needs the new spelling after the word's spelling"
                                : "respell needs the new spelling after the number");
        continue;
      }
      if (!SpellingText(spelling, edit.text, reason)) {
        fault(reason);
        continue;
      }
    }
    file.edits.push_back(std::move(edit));
  }
  return file;
}

std::string QuotedSpelling(std::string_view utf8) {
  std::string quoted(1, '"');
  for (const char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string RespellText(std::string_view utf8) {
  bool plain = !utf8.empty() && Trimmed(utf8) == utf8 && utf8.front() != '"' && utf8.front() != '#';
  for (std::size_t at = 1; plain && at < utf8.size(); ++at)
    plain = !(utf8[at] == '#' && kBlanks.find(utf8[at - 1]) != std::string_view::npos);
  return plain ? std::string(utf8) : QuotedSpelling(utf8);
}

}  // namespace vorkel
