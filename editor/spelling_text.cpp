/*
 * Compares spellings and lays out counts as plain text, without touching a name record.
 */
#include "editor/spelling_text.h"

#include "common/text_rules.h"

namespace vorkel {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

std::string RightAligned(std::int64_t n, std::size_t width) {
  std::string text = std::to_string(n);
  // A longer number is never cut: 1234 at width 2 stays 1234.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace vorkel
