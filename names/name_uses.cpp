/*
 * Finds the records that refer to a word and words them as lines of text. FindUses scans the
 * individuals and then the marriages, handing each matching record to the caller's function as
 * soon as it is met. The records hold old name numbers, so UseLine goes through WordsByNumber,
 * which maps such a number to the word's present place in the table and reads the spelling there.
 */
#include "names/name_uses.h"

#include <span>
#include <string_view>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/record_blocks.h"
#include "database/records.h"
#include "database/reference_fields.h"
#include "database/reference_record.h"

namespace vorkel {
namespace {

// One pass over a reference file: the entries its header counts, in blocks, each
// record without the D mark that holds `word` reported.
template <const ReferenceRecordLayout& Layout>
bool ScanFile(FileSystem& fs, const std::string& directory, const char* name, std::uint16_t word,
              const std::function<void(const NameUse&)>& found, std::string& error) {
  const std::string file = FindFileIgnoringCase(fs, directory, name);
  if (file.empty()) {
    error = directory + " has no file " + name;
    return false;
  }
  const std::string path = directory + file;
  std::string reason;
  RecordBlockReader reader;
  if (!reader.Open(fs, path, Layout.length, -1, reason)) {
    error = "cannot read " + path + ": " + reason;
    return false;
  }
  const auto length = static_cast<std::size_t>(Layout.length);
  std::int64_t count = -1;  // the entries the header counts, once it is read
  NameNumbers<Layout> numbers;
  // One object serves the whole scan and is refilled for each match, so `found` must copy whatever
  // it wants to keep after it returns.
  NameUse use;
  use.file = name;
  std::span<char> block;
  for (;;) {
    const RecordBlockReader::Result read = reader.Next(block, reason);
    if (read == RecordBlockReader::Result::kFailed) {
      error = "cannot read " + path + ": " + reason;
      return false;
    }
    if (read == RecordBlockReader::Result::kEnd) return true;
    const std::string_view records(block.data(), block.size());
    std::int64_t record = reader.FirstRecord();
    for (std::size_t at = 0; at < records.size(); at += length, ++record) {
      const std::string_view bytes = records.substr(at, length);
      // Record 1 is the header, so entry numbers run one behind record numbers: record 13 is entry
      // 12.
      if (record == 1) {
        count = ReadHeaderCount(bytes.substr(0, kHeaderReadLength));
        continue;
      }
      // Records after the counted ones are not read, as the counting does not.
      if (record - 1 > count) return true;
      if (HasDMark(bytes, Layout)) continue;
      ReadNameNumbers<Layout>(bytes.data(), numbers);
      use.columns.clear();
      for (std::size_t k = 0; k < numbers.size(); ++k)
        if (numbers[k] == word) use.columns.push_back(Layout.nameColumns[k]);
      // Tested before the names are copied, so records without the word cost no copying.
      if (use.columns.empty()) continue;
      use.entry = record - 1;
      use.names.assign(numbers.begin(), numbers.end());
      found(use);
    }
  }
}

}  // namespace

// Inverts the old numbers: if element 5 has old number 12, position_[12] becomes 5. The positions
// are taken once, here, so sorting the table afterwards makes them stale, and a new object must be
// built. An old number outside 1 to total is passed over.
WordsByNumber::WordsByNumber(const NameTable& table) : table_(table) {
  position_.assign(static_cast<std::size_t>(table.Total()) + 1, 0);
  for (std::int32_t p = 1; p <= table.Total(); ++p) {
    const std::int32_t n = table.GetNumber(p, kNameOldNumberOffset);
    if (n >= 1 && static_cast<std::size_t>(n) < position_.size()) position_[static_cast<std::size_t>(n)] = p;
  }
}

std::string WordsByNumber::Spelling(std::uint32_t n) const {
  const std::int32_t p = PositionOf(n);
  if (p == 0) return {};
  const NameTable::Spelling spelling = table_.GetSpelling(p);
  return std::string(WithoutTrailingBlanks(std::string_view(spelling.data(), spelling.size())));
}

bool FindUses(FileSystem& fs, const std::string& directory, std::uint16_t word,
              const std::function<void(const NameUse&)>& found, std::string& error) {
  // The && stops at the first failure: when the individuals cannot be read, the marriages are not
  // tried and the error stays that of the first file.
  return ScanFile<kIndividualLayout>(fs, directory, kIndividualDatFile, word, found, error) &&
         ScanFile<kMarriageLayout>(fs, directory, kMarriageDatFile, word, found, error);
}

std::string UseLine(const NameUse& use, const WordsByNumber& words) {
  std::vector<std::string> columns;
  for (const int column : use.columns) columns.push_back(std::to_string(column));
  std::string line = std::string(use.file) + " " + std::to_string(use.entry) + ", " +
                     (columns.size() == 1 ? "column " : "columns ") + JoinNames(columns) + ":";
  bool first = true;
  // Number 0 and numbers past the last word give an empty spelling, so they leave no gap or stray
  // separator in the line.
  for (const std::uint16_t n : use.names)
    if (const std::string spelling = words.Spelling(n); !spelling.empty()) {
      line += (first ? " " : " / ") + spelling;
      first = false;
    }
  return line;
}

}  // namespace vorkel
