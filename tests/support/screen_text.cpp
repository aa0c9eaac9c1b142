/*
 * Turns screen cells, and the texts a test expects, into rows of the same form, so that both sides
 * can be compared as plain strings.
 */
#include "support/screen_text.h"

#include "common/text_rules.h"
#include "platform/cp437.h"

namespace vorkel::testing {

std::string ScreenRows(const ScreenMemory& screen, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    std::string line = Cp437ToUtf8(screen.RowText(row));
    text += Trimmed(line) + '\n';
  }
  return text;
}

std::string Trimmed(std::string_view row) { return std::string(WithoutTrailingBlanks(row)); }

std::string RowWith(std::initializer_list<std::pair<int, std::string_view>> texts) {
  std::string row(kScreenColumns, ' ');
  // Columns count from 1, so {3, "ab"} replaces the blanks at indexes 2 and 3.
  for (const auto& [column, text] : texts) row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, which empties the row.
  row.erase(row.find_last_not_of(' ') + 1);
  return row + '\n';
}

std::string Repeat(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string AllLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace vorkel::testing
