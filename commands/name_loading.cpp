#include "commands/name_loading.h"

#include <optional>
#include <span>
#include <string_view>

#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/header_check.h"
#include "database/name_entry.h"
#include "database/record_blocks.h"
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

// Reads the header and the counted entries of a checked file in blocks, hands each entry
// to `entry` with its number (1 to the count), and notes what was read: the stamp taken
// before the read and the checksum of the bytes. Records after the counted ones are not
// read.
template <typename EntryFunction>
bool ReadCounted(FileSystem& fs, const CheckedFile& file, LoadedFile& loaded, std::vector<std::string>& error,
                 EntryFunction&& entry) {
  const std::optional<FileStamp> stamp = fs.StampOf(file.path);
  ContentChecksum checksum;
  RecordBlockReader reader;
  std::string reason;
  const auto length = static_cast<std::size_t>(file.recordLength);
  if (!reader.Open(fs, file.path, file.recordLength, file.count, reason, &checksum)) {
    error = {"cannot read " + file.path + ": " + reason};
    return false;
  }
  std::span<char> block;
  for (;;) {
    const RecordBlockReader::Result result = reader.Next(block, reason);
    if (result == RecordBlockReader::Result::kFailed) {
      error = {"cannot read " + file.path + ": " + reason};
      return false;
    }
    if (result == RecordBlockReader::Result::kEnd) break;
    // Record r of the file is entry r - 1; record 1 is the header.
    std::int64_t record = reader.FirstRecord();
    for (std::size_t at = 0; at < block.size(); at += length, ++record)
      if (record > 1) entry(static_cast<std::int32_t>(record - 1), std::string_view(block.data() + at, length));
  }
  if (reader.RecordsRead() < file.count + 1) {
    error = {file.path + " became shorter while it was read"};
    return false;
  }
  loaded = {file.name, file.path, stamp.value_or(FileStamp{}),
            static_cast<std::uint64_t>(reader.RecordsRead()) * length, checksum.Value()};
  return true;
}

bool CountReferences(FileSystem& fs, NameTable& table, const CheckedFile& file, const ReferenceRecordLayout& layout,
                     LoadedFile& loaded, std::vector<std::string>& error) {
  ReferenceTally tally(table);
  const bool read = ReadCounted(fs, file, loaded, error, [&](std::int32_t, std::string_view record) {
    if (HasDMark(record, layout)) return;
    for (const int column : layout.nameColumns) tally.Count(ReadNameNumber(record, column));
  });
  if (read) tally.AddToTable();
  return read;
}

}  // namespace

bool LoadNames(FileSystem& fs, const std::string& directory, const CapitalisationRules& rules, LoadedNames& loaded,
               std::vector<std::string>& error) {
  CheckedFile names{kNameDatFile, kNameRecordLength, {}, 0};
  CheckedFile individuals{kIndividualDatFile, kIndividualRecordLength, {}, 0};
  CheckedFile marriages{kMarriageDatFile, kMarriageRecordLength, {}, 0};
  if (!CheckFile(fs, directory, names, kMaxNameNumber, error) || !CheckFile(fs, directory, individuals, -1, error) ||
      !CheckFile(fs, directory, marriages, -1, error))
    return false;

  const auto total = static_cast<std::int32_t>(names.count);
  if (const std::int16_t handle = loaded.table.Create(total); handle < 0) {
    error = {"there is not enough memory for a table of " + std::to_string(total) + " names (code " +
             std::to_string(handle) + ")"};
    return false;
  }
  const bool namesRead = ReadCounted(fs, names, loaded.names, error, [&](std::int32_t i, std::string_view entry) {
    NameRecord record;
    SetSpelling(record, ApplyCapitalisation(ReadNameWord(entry), rules.first, rules.afterMac, rules.afterMc));
    record.oldNumber = i;
    loaded.table.Put(i, record);
  });
  if (!namesRead) return false;
  loaded.individualsCount = static_cast<std::int32_t>(individuals.count);
  loaded.marriagesCount = static_cast<std::int32_t>(marriages.count);

  if (!CountReferences(fs, loaded.table, individuals, kIndividualLayout, loaded.individuals, error) ||
      !CountReferences(fs, loaded.table, marriages, kMarriageLayout, loaded.marriages, error))
    return false;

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
