#include "rebuild/verify.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/record_blocks.h"
#include "database/records.h"
#include "database/reference_fields.h"
#include "rebuild/name_file_check.h"
#include "rebuild/record_count_check.h"

namespace vorkel {
namespace {

// A file of `size` bytes, beginning with `header`, holds exactly its header and the
// entries its header counts.
bool LengthMatchesHeader(std::uint64_t size, std::string_view header, int recordLength, std::int64_t& count,
                         std::string& error) {
  if (size < static_cast<std::uint64_t>(recordLength)) {
    error = NoHeaderReason(size);
    return false;
  }
  count = ReadHeaderCount(header.substr(0, kHeaderReadLength));
  return LengthMatchesCount(size, count, recordLength, error);
}

// The reason for the first name number of `record` (entry `entry`) past `nameCount`.
template <const ReferenceRecordLayout& L>
bool NumbersInRange(const char* record, std::int64_t entry, std::int64_t nameCount, std::string& error) {
  NameNumbers<L> numbers;
  ReadNameNumbers<L>(record, numbers);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    if (numbers[k] <= nameCount) continue;
    error = "entry " + std::to_string(entry) + " refers in column " + std::to_string(L.nameColumns[k]) +
            " to name number " + std::to_string(numbers[k]) + ", but the new name file holds " +
            std::to_string(nameCount) + " words";
    return false;
  }
  return true;
}

// Sixteen bytes of a record read as eight 16-bit numbers, low byte first: the name
// numbers among them are compared with the name count all at once.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
struct LanesLoad {
  int offset = 0;                        // the first byte of the sixteen
  std::array<std::uint16_t, 8> lanes{};  // 0xFFFF for a lane that is a name number
};
template <const ReferenceRecordLayout& L>
struct LoadPlan {
  std::array<LanesLoad, NameFieldCount<L>> loads{};
  std::size_t count = 0;
};

// Covers every name-number field of the layout with as few loads of sixteen bytes as
// the fields' places allow, each inside the record.
template <const ReferenceRecordLayout& L>
constexpr LoadPlan<L> PlanLoads() {
  static_assert(L.length >= 16);
  LoadPlan<L> plan;
  std::array<bool, NameFieldCount<L>> covered{};
  for (std::size_t k = 0; k < covered.size(); ++k) {
    if (covered[k]) continue;
    const int first = L.nameColumns[k] - 1;
    int start = std::min(first, L.length - 16);
    if ((first - start) % 2 != 0) --start;
    LanesLoad& load = plan.loads[plan.count++];
    load.offset = start;
    for (std::size_t j = k; j < covered.size(); ++j) {
      const int at = L.nameColumns[j] - 1 - start;
      if (covered[j] || at < 0 || at > 14 || at % 2 != 0) continue;
      load.lanes[static_cast<std::size_t>(at / 2)] = 0xFFFF;
      covered[j] = true;
    }
  }
  return plan;
}

template <const ReferenceRecordLayout& L>
inline constexpr LoadPlan<L> kLoadPlan = PlanLoads<L>();

// Whether a name number of the record is past `limit`: lanes where the number exceeds
// the limit, of the name-number lanes only, gathered over the plan's loads.
template <const ReferenceRecordLayout& L, std::size_t... I>
bool AnyNumberPast(const char* record, Lanes limit, std::index_sequence<I...>) {
  Lanes over{};
  const auto add = [&](const LanesLoad& load) {
    Lanes values, lanes;
    std::memcpy(&values, record + load.offset, sizeof values);
    std::memcpy(&lanes, load.lanes.data(), sizeof lanes);
    over |= reinterpret_cast<Lanes>(values > limit) & lanes;
  };
  (add(kLoadPlan<L>.loads[I]), ...);
  std::uint64_t halves[2];
  std::memcpy(halves, &over, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// Every name number of the entries without the D mark, entry `first` being the first
// record of `records`, is 0 or a word of a name file of `nameCount` words.
bool ReferencesInRange(std::string_view records, std::int64_t first, const ReferenceRecordLayout& layout,
                       std::int64_t nameCount, std::string& error) {
  if (nameCount >= kMaxNameNumber) return true;  // no 16-bit number is past it
  return WithReferenceLayout(layout, [&]<const ReferenceRecordLayout& L>() {
    constexpr auto length = static_cast<std::size_t>(L.length);
    const std::size_t n = records.size() / length;
    const char* const data = records.data();
    if constexpr (std::endian::native == std::endian::little) {
      if (nameCount >= 0) {
        const Lanes limit = Lanes{} + static_cast<std::uint16_t>(nameCount);
        for (std::size_t r = 0; r < n; ++r) {
          const char* record = data + r * length;
          if (!AnyNumberPast<L>(record, limit, std::make_index_sequence<kLoadPlan<L>.count>{})) [[likely]]
            continue;
          if (record[L.markColumn - 1] == 'D') continue;
          return NumbersInRange<L>(record, first + static_cast<std::int64_t>(r), nameCount, error);
        }
        return true;
      }
    }
    for (std::size_t r = 0; r < n; ++r) {
      const char* record = data + r * length;
      if (record[L.markColumn - 1] == 'D') continue;
      if (!NumbersInRange<L>(record, first + static_cast<std::int64_t>(r), nameCount, error)) return false;
    }
    return true;
  });
}

// Reads an opened new file back in blocks of whole records from the header on, as
// `take(records, firstEntry)` takes them (entry 1 follows the header), after `begin(header,
// fileSize, reason)` has judged the header; `size()` is the file's size, asked once the
// header is read. `failure` names the file and gives the reason; `finish(bytesRead,
// reason)` judges the file once every byte is read. With `content`, what the file holds
// is recorded too, from the same reading. A set `cancel` ends the reading between blocks
// (answering false).
template <typename Size, typename Begin, typename Take, typename Finish>
bool CheckReadBack(NewFileReadBack& file, int recordLength, ContentRecord* content, SwapFailure& failure, Size size,
                   Begin begin, Take take, Finish finish, const std::atomic<bool>* cancel = nullptr) {
  std::string reason;
  const auto cannotRead = [&] {
    failure = SwapFailure(SwapFailureKind::kNewFileUnreadable, file.name, {}, reason);
    return false;
  };
  const auto failed = [&] {
    failure = SwapFailure(SwapFailureKind::kNewFileUnsound, file.name, {}, reason);
    return false;
  };
  RecordBlockReader& reader = file.reader;
  const auto length = static_cast<std::size_t>(recordLength);
  std::uint64_t bytesRead = 0;
  std::span<char> block;
  for (;;) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const RecordBlockReader::Result result = reader.Next(block, reason);
    if (result == RecordBlockReader::Result::kFailed) return cannotRead();
    if (result == RecordBlockReader::Result::kEnd) break;
    std::string_view records(block.data(), block.size());
    bytesRead += records.size();
    if (reader.FirstRecord() == 1) {
      // The length the header implies, against the file's size before a word of it is
      // checked (and against the bytes read, once all are).
      if (!begin(records, size(records.size()), reason)) return failed();
      records.remove_prefix(length);
    }
    const std::int64_t first = reader.FirstRecord() == 1 ? 1 : reader.FirstRecord() - 1;
    if (!take(records, first, reason)) return failed();
  }
  bytesRead += reader.TrailingBytes();
  if (reader.RecordsRead() == 0) {
    reason = NoHeaderReason(bytesRead);
    return failed();
  }
  if (!finish(bytesRead, reason)) return failed();
  if (content) *content = {bytesRead, bytesRead, file.checksum.Value()};
  return true;
}

// Opens a new file and reads it back as CheckReadBack does, its size asked of the file
// system once its header is read.
template <typename Begin, typename Take, typename Finish>
bool ReadBackAndCheck(FileSystem& fs, const std::string& directory, const char* canonical, int recordLength,
                      ContentRecord* content, SwapFailure& failure, Begin begin, Take take, Finish finish) {
  NewFileReadBack file;
  if (!OpenNewFile(fs, directory, canonical, recordLength, content != nullptr, RecordBlockReader::kBlockBytes, file,
                   failure))
    return false;
  const auto size = [&](std::uint64_t read) { return fs.FileSize(file.path).value_or(read); };
  return CheckReadBack(file, recordLength, content, failure, size, begin, take, finish);
}

// The checks of an individuals or marriages file, as VerifyReferenceFileContent makes
// them, for CheckReadBack.
template <typename Check>
auto CheckReferences(const ReferenceRecordLayout& layout, std::int64_t nameCount, const Check& check) {
  std::int64_t count = 0;
  return check(
      [&, length = layout.length](std::string_view header, std::uint64_t size, std::string& reason) {
        return LengthMatchesHeader(size, header, length, count, reason);
      },
      [&](std::string_view records, std::int64_t first, std::string& reason) {
        return ReferencesInRange(records, first, layout, nameCount, reason);
      },
      [&, length = layout.length](std::uint64_t bytesRead, std::string& reason) {
        return LengthMatchesCount(bytesRead, count, length, reason);
      });
}

// Reads a new individuals or marriages file back in blocks and checks it as
// VerifyReferenceFileContent does.
bool VerifyReferenceFile(FileSystem& fs, const std::string& directory, const char* canonical,
                         const ReferenceRecordLayout& layout, std::int64_t nameCount, ContentRecord* content,
                         SwapFailure& error) {
  return CheckReferences(layout, nameCount, [&](auto begin, auto take, auto finish) {
    return ReadBackAndCheck(fs, directory, canonical, layout.length, content, error, begin, take, finish);
  });
}

}  // namespace

bool OpenNewFile(FileSystem& fs, const std::string& directory, const char* canonical, int recordLength,
                 bool checksummed, std::size_t blockBytes, NewFileReadBack& file, SwapFailure& failure) {
  file.name = FindFileIgnoringCase(fs, directory, canonical);
  if (file.name.empty()) {
    failure = SwapFailure(SwapFailureKind::kFileMissing, canonical);
    return false;
  }
  file.path = directory + file.name;
  std::string reason;
  if (file.reader.Open(fs, file.path, recordLength, -1, reason, checksummed ? &file.checksum : nullptr, blockBytes))
    return true;
  failure = SwapFailure(SwapFailureKind::kNewFileUnreadable, file.name, {}, reason);
  return false;
}

bool CheckReferenceFile(NewFileReadBack& file, std::uint64_t size, const ReferenceRecordLayout& layout,
                        std::int64_t nameCount, ContentRecord& content, SwapFailure& failure,
                        const std::atomic<bool>& cancel) {
  return CheckReferences(layout, nameCount, [&](auto begin, auto take, auto finish) {
    return CheckReadBack(
        file, layout.length, &content, failure, [size](std::uint64_t) { return size; }, begin, take, finish, &cancel);
  });
}

bool VerifyNameFileContent(std::string_view content, std::string& error) {
  NameFileCheck check;
  if (!check.Begin(content, content.size(), error)) return false;
  check.Take(content.substr(kNameRecordLength), 1);
  return check.Finish(content.size(), error);
}

bool VerifyReferenceFileContent(std::string_view content, const ReferenceRecordLayout& layout,
                                std::int64_t nameCount, std::string& error) {
  std::int64_t count = 0;
  if (!LengthMatchesHeader(content.size(), content, layout.length, count, error)) return false;
  return ReferencesInRange(content.substr(static_cast<std::size_t>(layout.length)), 1, layout, nameCount, error);
}

bool VerifyNewFiles(FileSystem& fs, const std::string& databaseDirectory, SwapFailure& error,
                    std::array<ContentRecord, 3>* contents, const ReadAheadConfirms& readAhead) {
  ContentRecord* const content = contents ? contents->data() : nullptr;
  // The name file is held for the walk of its tree as its links and words: at most
  // 65,535 entries of 20 bytes, whatever the size of the other two files.
  std::int64_t nameCount = 0;
  {
    NameFileCheck check;
    const bool sound = ReadBackAndCheck(
        fs, databaseDirectory, kNameNewFile, kNameRecordLength, content, error,
        [&](std::string_view header, std::uint64_t size, std::string& reason) {
          return check.Begin(header, size, reason);
        },
        [&](std::string_view records, std::int64_t first, std::string&) {
          check.Take(records, first);
          return true;
        },
        [&](std::uint64_t bytesRead, std::string& reason) { return check.Finish(bytesRead, reason); });
    if (!sound) return false;
    nameCount = check.Count();
  }
  // A file a read-back made ahead found sound for these words is not read again.
  const auto referenceFile = [&](std::size_t f, const char* canonical, const ReferenceRecordLayout& layout) {
    ContentRecord* const record = content ? content + f : nullptr;
    ContentRecord confirmed;
    if (readAhead && readAhead(f, nameCount, confirmed)) {
      if (record) *record = confirmed;
      return true;
    }
    return VerifyReferenceFile(fs, databaseDirectory, canonical, layout, nameCount, record, error);
  };
  return referenceFile(1, kIndividualNewFile, kIndividualLayout) && referenceFile(2, kMarriageNewFile, kMarriageLayout);
}

}  // namespace vorkel
