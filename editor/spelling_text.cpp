#include "editor/spelling_text.h"

#include "common/text_rules.h"

namespace vorkel {

std::string TrimmedSpelling(const NameRecord& record) {
  const std::string_view spelling = SpellingOf(record);
  const std::size_t end = spelling.find_last_not_of(' ');
  return std::string(spelling.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::string RightAligned(std::int64_t n, std::size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace vorkel
