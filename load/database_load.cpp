#include "load/database_load.h"

#include <cstring>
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
#include "database/reference_fields.h"
#include "database/reference_record.h"
#include "load/alphabetising_ahead.h"
#include "load/block_tally.h"
#include "load/word_blocks.h"
#include "names/dictionary.h"

namespace vorkel {
namespace {

// The counting's blocks: three buffers of them are in use at once; half the reader's
// usual size reads as fast and keeps them small.
constexpr std::size_t kCountingBlockBytes = 128 * 1024;
// The words' blocks: NAME2.DAT is at most 1.4 MB, so small blocks share its words out
// evenly among the workers; the three or four buffers take no more than one of the
// reader's usual blocks.
constexpr std::size_t kWordBlockBytes = 64 * 1024;

// One database file found and its header judged: its path and the entries its header
// counts.
struct CheckedFile {
  const char* name;
  int recordLength;
  std::string path;
  std::int64_t count = 0;
};

class Loader {
 public:
  Loader(FileSystem& fs, const std::string& directory, const LoadOptions& options, RunProgress& progress)
      : fs_(fs), directory_(directory), options_(options), progress_(progress) {}

  LoadResult result;

  // Finds the file, reads its header and checks it against the file: a count that is a
  // number, and every record it counts present (bytes after them are no concern).
  bool Check(CheckedFile& file, std::int64_t limit = -1) {
    const std::string found = FindFileIgnoringCase(fs_, directory_, file.name);
    if (found.empty()) return Fail(LoadFailure::kFileMissing, file, {});
    file.path = directory_ + found;
    std::string header, reason;
    if (!fs_.ReadFilePrefix(file.path, kHeaderReadLength, header, reason))
      return Fail(LoadFailure::kFileUnreadable, file, reason);
    const auto size = fs_.FileSize(file.path).value_or(0);
    const std::string shown = options_.shownPath ? options_.shownPath(file.path) : file.path;
    HeaderVerdict verdict = JudgeHeader(file.name, header, size, file.recordLength, shown, limit);
    if (!verdict.problem.empty()) {
      result.headerProblem = std::move(verdict.problem);
      return Fail(LoadFailure::kBadHeader, file, {});
    }
    file.count = verdict.count;
    return true;
  }

  // Reads the header and the counted entries of a checked file in blocks, and notes
  // what was read: the stamp taken before the read and the checksum of the bytes.
  // Records after the counted ones are not read. `blockFunction(reader, block)` for
  // each block read, in order, then `atEnd()` once every record is read. With `checksumBeside` the
  // reader leaves the checksum to it, fed elsewhere and complete once atEnd returns.
  template <typename BlockFunction, typename EndFunction = void (*)()>
  bool ReadCountedBlocks(const CheckedFile& file, LoadedFile& loaded, BlockFunction&& blockFunction,
                         ContentChecksum* checksumBeside = nullptr, EndFunction&& atEnd = [] {},
                         std::size_t blockBytes = RecordBlockReader::kBlockBytes) {
    const std::optional<FileStamp> stamp = fs_.StampOf(file.path);
    ContentChecksum ownChecksum;
    ContentChecksum& checksum = checksumBeside ? *checksumBeside : ownChecksum;
    RecordBlockReader reader;
    std::string reason;
    const auto length = static_cast<std::size_t>(file.recordLength);
    if (!reader.Open(fs_, file.path, file.recordLength, file.count, reason, checksumBeside ? nullptr : &checksum,
                     blockBytes))
      return Fail(LoadFailure::kFileUnreadable, file, reason);
    std::span<char> block;
    for (;;) {
      const RecordBlockReader::Result read = reader.Next(block, reason);
      if (read == RecordBlockReader::Result::kFailed) return Fail(LoadFailure::kFileUnreadable, file, reason);
      if (read == RecordBlockReader::Result::kEnd) break;
      blockFunction(reader, block);
    }
    if (reader.RecordsRead() < file.count + 1) return Fail(LoadFailure::kFileShorter, file, {});
    atEnd();
    loaded = {file.name, file.path, stamp.value_or(FileStamp{}),
              static_cast<std::uint64_t>(reader.RecordsRead()) * length, checksum.Value()};
    return true;
  }

  // Every word of NAME2.DAT recapitalised into the table, element i name number i.
  // This thread reads and steps the meter through each block's words in order; the
  // words of each block it has read are recapitalised and put beside it.
  bool ReadWords(const CheckedFile& file, NameTable& table, LoadedFile& loaded) {
    progress_.BeginPass(static_cast<std::int32_t>(file.count));
    std::optional<WordBlocks> words;
    std::vector<char> spare;
    const auto length = static_cast<std::size_t>(file.recordLength);
    return ReadCountedBlocks(
        file, loaded,
        [&](RecordBlockReader& reader, std::span<char> block) {
          if (!words) {
            words.emplace(table, options_.rules, reader.BufferBytes(), options_.countingWorkers);
            spare.resize(reader.BufferBytes());
          }
          std::int64_t record = reader.FirstRecord();
          const std::size_t from = record == 1 ? length : 0;  // record 1 is the header
          const auto firstEntry = static_cast<std::int32_t>(record == 1 ? 1 : record - 1);
          for (const auto last = record + static_cast<std::int64_t>(block.size() / length); record < last; ++record)
            if (record > 1) progress_.Step(static_cast<std::int32_t>(record - 1));
          const std::size_t bytes = block.size();
          reader.ExchangeBuffer(spare);
          words->Hand(spare, bytes, from, firstEntry);
        },
        nullptr,
        [&] {
          if (words) words->Finish();
        },
        kWordBlockBytes);
  }

  // Counts the references of every counted record that has no D mark. A header changed
  // since it was judged is seen by the rewrite, which compares it with the count.
  bool CountReferences(const CheckedFile& file, const ReferenceRecordLayout& layout, bool scaleEveryStep,
                       NameTable& table, AlphabetisingAhead& sort, LoadedFile& loaded) {
    progress_.BeginPass(static_cast<std::int32_t>(file.count), scaleEveryStep);
    bool read = false;
    WithReferenceLayout(layout, [&]<const ReferenceRecordLayout& L>() {
      const auto countBlock = [](ReferenceTally& tally, std::span<const char> records) {
        for (std::size_t at = 0; at < records.size(); at += L.length)
          if (!HasDMark(std::string_view(records.data() + at, L.length), L)) tally.CountRecord<L>(records.data() + at);
      };
      // This thread reads and steps the meter through each block's records in order;
      // the checksumming and the counting of each block it has read are done beside it.
      ContentChecksum checksum;  // before the tally, whose threads may feed it until it ends
      std::optional<BlockTally> tally;
      std::vector<char> spare;
      const auto length = static_cast<std::size_t>(L.length);
      read = ReadCountedBlocks(
          file, loaded,
          [&](RecordBlockReader& reader, std::span<char> block) {
            if (!tally) {
              tally.emplace(table, countBlock, reader.BufferBytes(), &checksum, options_.countingWorkers);
              spare.resize(reader.BufferBytes());
            }
            std::int64_t record = reader.FirstRecord();
            const std::size_t from = record == 1 ? length : 0;  // record 1 is the header
            for (const auto last = record + static_cast<std::int64_t>(block.size() / length); record < last; ++record)
              if (record > 1) progress_.Step(static_cast<std::int32_t>(record - 1));
            const std::size_t bytes = block.size();
            reader.ExchangeBuffer(spare);
            tally->Hand(spare, bytes, from);
          },
          &checksum,
          [&] {
            if (tally) tally->AddToTable(sort.Order());
          },
          kCountingBlockBytes);
    });
    return read;
  }

  bool Fail(LoadFailure failure, const CheckedFile& file, std::string reason) {
    result.failure = failure;
    result.file = file.name;
    result.path = file.path;
    result.reason = std::move(reason);
    return false;
  }

 private:
  FileSystem& fs_;
  const std::string& directory_;
  const LoadOptions& options_;
  RunProgress& progress_;
};

}  // namespace

LoadResult LoadDatabase(FileSystem& fs, const std::string& directory, const LoadOptions& options, NameTable& table,
                        LoadedDatabase& loaded, RunProgress& progress) {
  Loader load(fs, directory, options, progress);
  CheckedFile names{kNameDatFile, kNameRecordLength, {}, 0};
  CheckedFile individuals{kIndividualDatFile, kIndividualRecordLength, {}, 0};
  CheckedFile marriages{kMarriageDatFile, kMarriageRecordLength, {}, 0};

  progress.BeginPhase("Gathering information", true);
  if (!load.Check(names, kMaxNameNumber) || !load.Check(individuals) || !load.Check(marriages)) return load.result;
  if (options.prepareRebuild)
    fs.PrepareNewFile(CompanionPath(fs, directory, kIndividualNewFile),
                      static_cast<std::uint64_t>(individuals.count + 1) * kIndividualRecordLength);

  const auto total = static_cast<std::int32_t>(names.count);
  if (const std::int16_t handle = table.Create(total); handle < 0) {
    load.result.failure = LoadFailure::kNoTable;
    load.result.code = handle;
    load.result.total = total;
    return load.result;
  }
  if (!load.ReadWords(names, table, loaded.names)) return load.result;
  // The alphabetising needs only the words, all read now, and VORKEL.DCT, read now for
  // it: it runs beside the counting. A dictionary that cannot be read is reported, as
  // any failure of the alphabetising, once the counting is done.
  const bool sorting = total > 0 || options.sortEmptyTable;
  std::optional<std::string> dictionary;
  std::string dictionaryError;
  const bool dictionaryRead = ReadDictionary(fs, directory, dictionary, dictionaryError);
  AlphabetisingAhead sort(table, dictionary ? &*dictionary : nullptr);
  if (sorting && options.sortAhead) sort.Start();
  loaded.individualsCount = static_cast<std::int32_t>(individuals.count);
  loaded.marriagesCount = static_cast<std::int32_t>(marriages.count);

  progress.BeginPhase("Search each individual and count the names", true);
  if (!load.CountReferences(individuals, kIndividualLayout, false, table, sort, loaded.individuals))
    return load.result;
  progress.BeginPhase("Search the marriages and count the names", true);
  if (!load.CountReferences(marriages, kMarriageLayout, true, table, sort, loaded.marriages))
    return load.result;

  progress.BeginPhase("Alphabetizing the names", false);
  if (sorting) {
    if (const std::int16_t code = sort.Finish(); code != 0) {
      load.result.failure = LoadFailure::kSortFailed;
      load.result.code = code;
      return load.result;
    }
  } else if (dictionary) {
    ApplyDictionaryText(*dictionary, table);
  }
  if (!dictionaryRead) {
    load.result.failure = LoadFailure::kNoDictionary;
    load.result.reason = std::move(dictionaryError);
  }
  loaded.dictionary = std::move(dictionary);
  return load.result;
}

}  // namespace vorkel
