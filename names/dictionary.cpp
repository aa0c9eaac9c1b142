#include "names/dictionary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "names/record_array_key.h"

namespace vorkel {
namespace {

// A 16-character spelling as the table's order compares it (A to Z as their small
// letters, bytes as unsigned values): two numbers whose first byte is the most
// significant.
struct FoldedKey {
  std::uint64_t high = 0, low = 0;
  auto operator<=>(const FoldedKey&) const = default;
};

FoldedKey FoldedKeyOf(const char* spelling) {
  FoldedKey key;
  std::memcpy(&key.high, spelling, 8);
  std::memcpy(&key.low, spelling + 8, 8);
  key.high = record_array_internal::FoldEightBytes(key.high);
  key.low = record_array_internal::FoldEightBytes(key.low);
  if constexpr (std::endian::native == std::endian::little) {
    key.high = __builtin_bswap64(key.high);
    key.low = __builtin_bswap64(key.low);
  }
  return key;
}

struct Line {
  FoldedKey key;
  std::array<char, kNameSpellingLength> spelling;  // the line's first 16 characters, blank-padded
  std::uint32_t order;                             // its place in the file
};

}  // namespace

void ApplyDictionaryText(const std::string& content, NameTable& table) {
  std::vector<Line> lines;
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    Line entry{};
    entry.spelling.fill(' ');
    line.copy(entry.spelling.data(), std::min(line.size(), kNameSpellingLength));
    entry.key = FoldedKeyOf(entry.spelling.data());
    entry.order = static_cast<std::uint32_t>(lines.size());
    lines.push_back(entry);
  }
  // A search over a range of one element finds nothing.
  const std::int32_t total = table.Total();
  if (lines.empty() || total < 2) return;

  // Each line respells the first word of the alphabetised table that equals it but for
  // the case of A to Z, and a later line for the same word respells it again. Taking
  // the lines in the table's order (those for one word in file order, so the last line
  // still wins) finds every word in one walk down the table.
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return a.key != b.key ? a.key < b.key : a.order < b.order; });
  std::int32_t position = 1;
  NameRecord word = table.Get(position);
  FoldedKey wordKey = FoldedKeyOf(word.spelling.data());
  for (const Line& line : lines) {
    while (wordKey < line.key) {
      if (++position > total) return;
      word = table.Get(position);
      wordKey = FoldedKeyOf(word.spelling.data());
    }
    if (wordKey != line.key) continue;
    word.spelling = line.spelling;
    table.Put(position, word);
  }
}

bool ApplyDictionary(FileSystem& fs, const std::string& databaseDirectory, NameTable& table, std::string& error) {
  const std::string path = CompanionPath(fs, databaseDirectory, kDictionaryFile);
  // A directory of that name is not taken for an absent file: the read refuses it.
  if (!FileExists(fs, path) && !fs.IsDirectory(path)) return true;
  std::string content;
  if (!fs.ReadFile(path, content, error)) {
    error = path + ": " + error;
    return false;
  }
  ApplyDictionaryText(content, table);
  return true;
}

}  // namespace vorkel
