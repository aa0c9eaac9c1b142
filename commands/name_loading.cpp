#include "commands/name_loading.h"

#include <string_view>

#include "database/checksum.h"
#include "database/file_queries.h"
#include "database/header_check.h"
#include "database/name_record.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "names/capitalisation.h"
#include "names/dictionary.h"

namespace vorkel {
namespace {

// One file found and its header judged: its path and the entries its header counts.
struct CheckedFile {
  const char* name;
  int recordLength;
  std::string path;
  std::int64_t count = 0;
};

bool CheckFile(FileSystem& fs, const std::string& directory, CheckedFile& file, std::int64_t limit,
               std::vector<std::string>& error) {
  const std::string found = FindFileIgnoringCase(fs, directory, file.name);
  if (found.empty()) {
    error = {directory + " has no file " + file.name};
    return false;
  }
  file.path = directory + found;
  std::string header, reason;
  if (!fs.ReadFilePrefix(file.path, kHeaderReadLength, header, reason)) {
    error = {"cannot read " + file.path + ": " + reason};
    return false;
  }
  HeaderVerdict verdict =
      JudgeHeader(file.name, header, fs.FileSize(file.path).value_or(0), file.recordLength, file.path, limit);
  if (!verdict.problem.empty()) {
    error = std::move(verdict.problem);
    return false;
  }
  file.count = verdict.count;
  return true;
}

// The header and the counted entries, with a note of what was read: the stamp taken
// before the read and the checksum of the bytes.
bool ReadCounted(FileSystem& fs, const CheckedFile& file, std::string& content, LoadedFile& loaded,
                 std::vector<std::string>& error) {
  const std::optional<FileStamp> stamp = fs.StampOf(file.path);
  const auto needed = static_cast<std::uint64_t>(file.count + 1) * static_cast<std::uint64_t>(file.recordLength);
  std::string reason;
  if (!fs.ReadFilePrefix(file.path, needed, content, reason)) {
    error = {"cannot read " + file.path + ": " + reason};
    return false;
  }
  if (content.size() < needed) {
    error = {file.path + " became shorter while it was read"};
    return false;
  }
  loaded = {file.name, file.path, stamp.value_or(FileStamp{}), content.size(), ContentChecksum::Of(content)};
  return true;
}

void CountReferences(NameTable& table, std::string_view content, std::int64_t count,
                     const ReferenceRecordLayout& layout) {
  const auto length = static_cast<std::size_t>(layout.length);
  for (std::int64_t i = 1; i <= count; ++i) {
    const std::string_view record = content.substr(static_cast<std::size_t>(i) * length, length);
    if (HasDMark(record, layout)) continue;
    for (const int column : layout.nameColumns) table.CountReference(ReadNameNumber(record, column));
  }
}

}  // namespace

bool LoadNames(FileSystem& fs, const std::string& directory, const CapitalisationRules& rules, LoadedNames& loaded,
               std::vector<std::string>& error) {
  CheckedFile names{"NAME2.DAT", kNameRecordLength, {}, 0};
  CheckedFile individuals{"INDIV2.DAT", kIndividualRecordLength, {}, 0};
  CheckedFile marriages{"MARR2.DAT", kMarriageRecordLength, {}, 0};
  if (!CheckFile(fs, directory, names, kMaxNameNumber, error) || !CheckFile(fs, directory, individuals, -1, error) ||
      !CheckFile(fs, directory, marriages, -1, error))
    return false;

  const auto total = static_cast<std::int32_t>(names.count);
  if (const std::int16_t handle = loaded.table.Create(total); handle < 0) {
    error = {"there is not enough memory for a table of " + std::to_string(total) + " names (code " +
             std::to_string(handle) + ")"};
    return false;
  }
  std::string content;
  if (!ReadCounted(fs, names, content, loaded.names, error)) return false;
  for (std::int32_t i = 1; i <= total; ++i) {
    const std::string_view entry =
        std::string_view(content).substr(static_cast<std::size_t>(i) * kNameRecordLength, kNameRecordLength);
    NameRecord record;
    SetSpelling(record, ApplyCapitalisation(ReadNameWord(entry), rules.first, rules.afterMac, rules.afterMc));
    record.oldNumber = i;
    loaded.table.Put(i, record);
  }
  loaded.individualsCount = static_cast<std::int32_t>(individuals.count);
  loaded.marriagesCount = static_cast<std::int32_t>(marriages.count);

  if (!ReadCounted(fs, individuals, content, loaded.individuals, error)) return false;
  CountReferences(loaded.table, content, individuals.count, kIndividualLayout);
  if (!ReadCounted(fs, marriages, content, loaded.marriages, error)) return false;
  CountReferences(loaded.table, content, marriages.count, kMarriageLayout);

  // A database without words has nothing to alphabetise (the store refuses an empty range).
  if (total > 0) {
    if (const std::int16_t code = loaded.table.SortAlphabetically(); code != 0) {
      error = {"the names could not be alphabetised (code " + std::to_string(code) + ")"};
      return false;
    }
  }
  std::string reason;
  if (!ApplyDictionary(fs, directory, loaded.table, reason)) {
    error = {"the dictionary file VORKEL.DCT cannot be read: " + reason};
    return false;
  }
  return true;
}

}  // namespace vorkel
