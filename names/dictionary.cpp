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

// A line as the walk down the table takes it: its key and where it stands in the file.
// The lines are sorted as these small entries; their spellings stay where they are.
struct LineKey {
  FoldedKey key;
  std::uint32_t order;  // its place in the file, and of its spelling in `spellings`
};

}  // namespace

void ApplyDictionaryText(const std::string& content, NameTable& table) {
  using Spelling = NameTable::Spelling;
  const std::size_t lineEnds = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
  std::vector<Spelling> spellings;  // each line's first 16 characters, blank-padded
  std::vector<LineKey> lines;
  spellings.reserve(lineEnds + 1);
  lines.reserve(lineEnds + 1);
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    Spelling& spelling = spellings.emplace_back();
    spelling.fill(' ');
    line.copy(spelling.data(), std::min(line.size(), kNameSpellingLength));
    lines.push_back({FoldedKeyOf(spelling.data()), static_cast<std::uint32_t>(lines.size())});
  }
  // A search over a range of one element finds nothing.
  const std::int32_t total = table.Total();
  if (lines.empty() || total < 2) return;

  // Each line respells the first word of the alphabetised table that equals it but for
  // the case of A to Z, and a later line for the same word respells it again. Taking
  // the lines in the table's order (those for one word in file order, so the last line
  // still wins) finds every word in one walk down the table.
  std::sort(lines.begin(), lines.end(),
            [](const LineKey& a, const LineKey& b) { return a.key != b.key ? a.key < b.key : a.order < b.order; });
  std::int32_t position = 1;
  FoldedKey wordKey = FoldedKeyOf(table.GetSpelling(position).data());
  for (const LineKey& line : lines) {
    while (wordKey < line.key) {
      if (++position > total) return;
      wordKey = FoldedKeyOf(table.GetSpelling(position).data());
    }
    if (wordKey != line.key) continue;
    table.PutSpelling(position, spellings[line.order]);
  }
}

bool ReadDictionary(FileSystem& fs, const std::string& databaseDirectory, std::optional<std::string>& content,
                    std::string& error) {
  content.reset();
  const std::string path = CompanionPath(fs, databaseDirectory, kDictionaryFile);
  // A directory of that name is not taken for an absent file: the read refuses it.
  if (!FileExists(fs, path) && !fs.IsDirectory(path)) return true;
  std::string bytes;
  if (!fs.ReadFile(path, bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  content = std::move(bytes);
  return true;
}

bool ApplyDictionary(FileSystem& fs, const std::string& databaseDirectory, NameTable& table, std::string& error,
                     std::optional<std::string>* read) {
  std::optional<std::string> content;
  if (read) read->reset();
  if (!ReadDictionary(fs, databaseDirectory, content, error)) return false;
  if (!content) return true;
  ApplyDictionaryText(*content, table);
  if (read) *read = std::move(content);
  return true;
}

}  // namespace vorkel
