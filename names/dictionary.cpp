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

PreparedDictionary::FoldedKey FoldedKeyOf(const char* spelling) {
  PreparedDictionary::FoldedKey key;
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

}  // namespace

PreparedDictionary PrepareDictionary(const std::string& content) {
  PreparedDictionary prepared;
  const std::size_t lineEnds = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
  prepared.spellings.reserve(lineEnds + 1);
  prepared.lines.reserve(lineEnds + 1);
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    NameTable::Spelling& spelling = prepared.spellings.emplace_back();
    spelling.fill(' ');
    line.copy(spelling.data(), std::min(line.size(), kNameSpellingLength));
    prepared.lines.push_back({FoldedKeyOf(spelling.data()), static_cast<std::uint32_t>(prepared.lines.size())});
  }
  // Each line respells the first word of the alphabetised table that equals it but for
  // the case of A to Z, and a later line for the same word respells it again. Taking
  // the lines in the table's order (those for one word in file order, so the last line
  // still wins) finds every word in one walk down the table.
  std::sort(prepared.lines.begin(), prepared.lines.end(),
            [](const PreparedDictionary::Line& a, const PreparedDictionary::Line& b) {
              return a.key != b.key ? a.key < b.key : a.order < b.order;
            });
  return prepared;
}

void ApplyPreparedDictionary(const PreparedDictionary& prepared, NameTable& table) {
  // A search over a range of one element finds nothing.
  const std::int32_t total = table.Total();
  if (prepared.lines.empty() || total < 2) return;
  std::int32_t position = 1;
  PreparedDictionary::FoldedKey wordKey = FoldedKeyOf(table.GetSpelling(position).data());
  for (const PreparedDictionary::Line& line : prepared.lines) {
    while (wordKey < line.key) {
      if (++position > total) return;
      wordKey = FoldedKeyOf(table.GetSpelling(position).data());
    }
    if (wordKey != line.key) continue;
    table.PutSpelling(position, prepared.spellings[line.order]);
  }
}

void ApplyDictionaryText(const std::string& content, NameTable& table) {
  ApplyPreparedDictionary(PrepareDictionary(content), table);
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

}  // namespace vorkel
