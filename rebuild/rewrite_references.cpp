#include "rebuild/rewrite_references.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/record_blocks.h"
#include "database/records.h"
#include "database/reference_fields.h"
#include "database/reference_record.h"
#include "rebuild/blocks_read_ahead.h"

namespace vorkel {
namespace {

// One of the two files whose entries refer to words.
struct ReferenceFile {
  const char* datName;  // upper-case names, as they are looked up and reported
  const char* newName;
  const ReferenceRecordLayout& layout;
  bool scaleEveryStep;  // the marriages pass reprints the progress scale before each step
};

constexpr ReferenceFile kIndividualsFile{kIndividualDatFile, kIndividualNewFile, kIndividualLayout, false};
constexpr ReferenceFile kMarriagesFile{kMarriageDatFile, kMarriageNewFile, kMarriageLayout, true};

// The new number of every value a name-number field can hold, read from the table once
// so that the pass over the entries costs one array look-up per field: 0 for 0 and for
// the numbers above the total, which are no name.
bool NewNumberMap(const NameTable& table, std::vector<std::uint16_t>& map, RebuildFailure& failure) {
  const std::int32_t total = table.Total();
  map.assign(std::size_t{kMaxNameNumber} + 1, 0);
  for (std::int32_t n = 1; n <= total; ++n) {
    const std::int32_t newNumber = table.NewNumberOf(static_cast<std::uint32_t>(n));
    if (newNumber < 0 || newNumber > kMaxNameNumber) {
      failure = {RebuildFailureKind::kNumberUnfit, {}, {}, {}, n, newNumber};
      return false;
    }
    map[static_cast<std::size_t>(n)] = static_cast<std::uint16_t>(newNumber);
  }
  return true;
}

// Rewrites one entry in place. `record` holds the input entry, so the D-marked entries
// and every column that is neither a name number nor a value field keep their bytes.
template <const ReferenceRecordLayout& Layout>
void RewriteEntry(char* record, const std::uint16_t* newNumbers) {
  if (HasDMark(std::string_view(record, Layout.length), Layout)) return;
  NameNumbers<Layout> numbers;
  ReadNameNumbers<Layout>(record, numbers);
  for (std::uint16_t& n : numbers) n = newNumbers[n];
  WriteNameNumbers<Layout>(record, numbers);
  for (const ValueField field : Layout.valueFields)
    ClearEmptyMarkerInPlace(std::span<char>(record + field.column - 1, static_cast<std::size_t>(field.width)));
}

constexpr std::size_t kRewriteBlockBytes = RecordBlockReader::kBlockBytes / 2;

bool Rewrite(FileSystem& fs, RunProgress& progress, const std::string& directory, const NameTable& table,
             std::int32_t count, const ReferenceFile& file, RebuildFailure& failure, ContentChecksum* input) {
  const auto length = static_cast<std::size_t>(file.layout.length);
  if (count < 0) {
    failure = {RebuildFailureKind::kNegativeCount, file.datName, {}, {}, 0, count};
    return false;
  }
  const std::string found = FindFileIgnoringCase(fs, directory, file.datName);
  if (found.empty()) {
    failure = {RebuildFailureKind::kFileMissing, file.datName, {}, {}, 0, 0};
    return false;
  }
  const std::string inputPath = directory + found;
  const std::uint64_t needed = (static_cast<std::uint64_t>(count) + 1) * length;
  const auto shorter = [&](std::uint64_t bytes) {
    const std::uint64_t records = bytes / length;
    const auto entries = static_cast<std::int64_t>(records == 0 ? 0 : records - 1);
    failure = {RebuildFailureKind::kFileShorter, found, {}, {}, entries, count};
    return false;
  };
  if (const auto size = fs.FileSize(inputPath); size && *size < needed) return shorter(*size);

  std::string reason;
  RecordBlockReader reader;
  const auto cannotRead = [&] {
    failure = {RebuildFailureKind::kFileUnreadable, found, reason, {}, 0, 0};
    return false;
  };
  // Blocks of half the usual size: three are in use at once (one being read, one being
  // mapped, one being written), and the peak of memory must stay within its budget.
  if (!reader.Open(fs, inputPath, file.layout.length, count, reason, input, kRewriteBlockBytes)) return cannotRead();
  std::span<char> block;
  RecordBlockReader::Result result = reader.Next(block, reason);
  if (result == RecordBlockReader::Result::kFailed) return cannotRead();
  if (result == RecordBlockReader::Result::kEnd) return shorter(reader.TrailingBytes());
  // The count comes from the header read when the names were loaded; a different
  // header now means the file was replaced in the meantime, and the copied header
  // would not match the entries written.
  const std::int64_t headerCount = ReadHeaderCount(std::string_view(block.data(), kHeaderReadLength));
  if (headerCount != count) {
    failure = {RebuildFailureKind::kHeaderChanged, found, {}, {}, headerCount, count};
    return false;
  }

  std::vector<std::uint16_t> newNumbers;
  if (!NewNumberMap(table, newNumbers, failure)) return false;

  // The output is the input's header and counted entries, rewritten block by block.
  const std::string outputPath = CompanionPath(fs, directory, file.newName);
  std::unique_ptr<FileWriter> output = fs.CreateForWriting(outputPath, reason);
  const auto cannotWrite = [&] {
    failure = {RebuildFailureKind::kFileUnwritable, BaseName(outputPath), reason, {}, 0, 0};
    return false;
  };
  if (!output) return cannotWrite();
  // What was written stays: the caller deletes the .NEW files of a rebuild that stops.
  const auto abandon = [&] {
    output.reset();
    return false;
  };
  progress.BeginPass(count, file.scaleEveryStep);
  // The blocks are read and mapped on a thread of their own while this one steps the
  // meter through each block's entries, in order, and writes it.
  const auto mapBlock = [&](std::span<char> records, std::int64_t firstRecord) {
    WithReferenceLayout(file.layout, [&]<const ReferenceRecordLayout& L>() {
      // Record r of the file is entry r - 1; record 1, the header, is copied unchanged.
      std::size_t at = firstRecord == 1 ? length : 0;
      for (; at < records.size(); at += length) RewriteEntry<L>(records.data() + at, newNumbers.data());
    });
  };
  BlocksReadAhead ahead(reader, block, mapBlock);
  while ((result = ahead.Next(block, reason)) == RecordBlockReader::Result::kBlock) {
    const std::int64_t first = std::max<std::int64_t>(ahead.FirstRecord(), 2);
    const std::int64_t end = ahead.FirstRecord() + static_cast<std::int64_t>(block.size() / length);
    for (std::int64_t record = first; record < end; ++record) progress.Step(static_cast<std::int32_t>(record - 1));
    if (!output->Write(std::string_view(block.data(), block.size()), reason)) {
      cannotWrite();
      return abandon();
    }
  }
  if (result == RecordBlockReader::Result::kFailed) {
    cannotRead();
    return abandon();
  }
  if (reader.RecordsRead() < count + 1) {
    shorter(static_cast<std::uint64_t>(reader.RecordsRead()) * length + reader.TrailingBytes());
    return abandon();
  }
  // The commit flushes the file before it relies on it; closing it here sets its data
  // on their way to the disk meanwhile.
  if (!output->Close(reason)) {
    cannotWrite();
    return abandon();
  }
  return true;
}

}  // namespace

bool RewriteIndividuals(FileSystem& fs, RunProgress& progress, const std::string& databaseDirectory,
                        const NameTable& table, std::int32_t individualsCount, RebuildFailure& failure,
                        ContentChecksum* input) {
  return Rewrite(fs, progress, databaseDirectory, table, individualsCount, kIndividualsFile, failure, input);
}

bool RewriteMarriages(FileSystem& fs, RunProgress& progress, const std::string& databaseDirectory,
                      const NameTable& table, std::int32_t marriagesCount, RebuildFailure& failure,
                      ContentChecksum* input) {
  return Rewrite(fs, progress, databaseDirectory, table, marriagesCount, kMarriagesFile, failure, input);
}

}  // namespace vorkel
