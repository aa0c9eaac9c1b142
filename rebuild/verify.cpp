#include "rebuild/verify.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "database/name_entry.h"
#include "database/record_blocks.h"
#include "database/records.h"
#include "database/reference_fields.h"
#include "names/root_word.h"

namespace vorkel {
namespace {

constexpr std::size_t kSpellingWidth = 16;

// The key the rebuild sorts the kept words by: the spelling padded with blanks to 16
// characters, a-z capitalised, compared as unsigned bytes.
using SortKey = std::array<unsigned char, kSpellingWidth>;

SortKey KeyOf(std::string_view word) {
  SortKey key;
  key.fill(' ');
  std::memcpy(key.data(), word.data(), std::min(word.size(), kSpellingWidth));
  // a-z capitalised eight bytes at a time.
  for (std::size_t half = 0; half < kSpellingWidth; half += 8) {
    std::uint64_t x;
    std::memcpy(&x, key.data() + half, 8);
    x = UpperAsciiEightBytes(x);
    std::memcpy(key.data() + half, &x, 8);
  }
  return key;
}

std::string NoHeader(std::uint64_t size) {
  return "it has no complete header record (" + std::to_string(size) + " bytes)";
}

// A file of `size` bytes holds exactly its header and the `count` entries it counts.
bool LengthMatchesCount(std::uint64_t size, std::int64_t count, int recordLength, std::string& error) {
  const std::uint64_t expected = static_cast<std::uint64_t>(count + 1) * static_cast<std::uint64_t>(recordLength);
  if (size == expected) return true;
  error = "its header counts " + std::to_string(count) + " entries, which take " + std::to_string(expected) +
          " bytes, but it holds " + std::to_string(size) + " bytes";
  return false;
}

// A file of `size` bytes, beginning with `header`, holds exactly its header and the
// entries its header counts.
bool LengthMatchesHeader(std::uint64_t size, std::string_view header, int recordLength, std::int64_t& count,
                         std::string& error) {
  if (size < static_cast<std::uint64_t>(recordLength)) {
    error = NoHeader(size);
    return false;
  }
  count = ReadHeaderCount(header.substr(0, kHeaderReadLength));
  return LengthMatchesCount(size, count, recordLength, error);
}

bool LengthMatchesHeader(std::string_view content, int recordLength, std::int64_t& count, std::string& error) {
  return LengthMatchesHeader(content.size(), content, recordLength, count, error);
}

// Every name number of the entries without the D mark, entry `first` being the first
// record of `records`, is 0 or a word of a name file of `nameCount` words.
bool ReferencesInRange(std::string_view records, std::int64_t first, const ReferenceRecordLayout& layout,
                       std::int64_t nameCount, std::string& error) {
  const auto length = static_cast<std::size_t>(layout.length);
  return WithReferenceLayout(layout, [&]<const ReferenceRecordLayout& L>() {
    for (std::size_t at = 0; at + length <= records.size(); at += length) {
      const char* record = records.data() + at;
      if (HasDMark(std::string_view(record, length), L)) continue;
      NameNumbers<L> numbers;
      ReadNameNumbers<L>(record, numbers);
      std::uint16_t highest = 0;
      for (const std::uint16_t n : numbers) highest = std::max(highest, n);
      if (highest <= nameCount) continue;
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (numbers[k] <= nameCount) continue;
        error = "entry " + std::to_string(first + static_cast<std::int64_t>(at / length)) + " refers in column " +
                std::to_string(L.nameColumns[k]) + " to name number " + std::to_string(numbers[k]) +
                ", but the new name file holds " + std::to_string(nameCount) + " words";
        return false;
      }
    }
    return true;
  });
}

// Reads a new individuals or marriages file back in blocks and checks it as
// VerifyReferenceFileContent does. `error` is set to the file's name and the reason.
bool VerifyReferenceFile(FileSystem& fs, const std::string& directory, const char* canonical,
                         const ReferenceRecordLayout& layout, std::int64_t nameCount, std::string& error) {
  const std::string name = FindFileIgnoringCase(fs, directory, canonical);
  if (name.empty()) {
    error = std::string("The file ") + canonical + " is missing from the database directory.";
    return false;
  }
  const std::string path = directory + name;
  std::string reason;
  const auto cannotRead = [&] {
    error = "The file " + name + " cannot be read back for its check: " + reason + ".";
    return false;
  };
  const auto failed = [&] {
    error = "The new file " + name + " failed its check: " + reason + ".";
    return false;
  };
  RecordBlockReader reader;
  if (!reader.Open(fs, path, layout.length, -1, reason)) return cannotRead();
  const auto length = static_cast<std::size_t>(layout.length);
  std::int64_t count = 0;
  std::uint64_t bytesRead = 0;
  std::span<char> block;
  for (;;) {
    const RecordBlockReader::Result result = reader.Next(block, reason);
    if (result == RecordBlockReader::Result::kFailed) return cannotRead();
    if (result == RecordBlockReader::Result::kEnd) break;
    std::string_view records(block.data(), block.size());
    bytesRead += records.size();
    if (reader.FirstRecord() == 1) {
      // The length the header implies, against the file's size before a word of it is
      // checked (and against the bytes read, once all are).
      const std::uint64_t size = fs.FileSize(path).value_or(records.size());
      if (!LengthMatchesHeader(size, records, layout.length, count, reason)) return failed();
      records.remove_prefix(length);
    }
    const std::int64_t first = reader.FirstRecord() == 1 ? 1 : reader.FirstRecord() - 1;
    if (!ReferencesInRange(records, first, layout, nameCount, reason)) return failed();
  }
  bytesRead += reader.TrailingBytes();
  if (reader.RecordsRead() == 0) {
    reason = NoHeader(bytesRead);
    return failed();
  }
  return LengthMatchesCount(bytesRead, count, layout.length, reason) || failed();
}

std::string_view Entry(std::string_view content, std::int64_t k, int recordLength) {
  return content.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(recordLength),
                        static_cast<std::size_t>(recordLength));
}

std::string Quoted(std::string_view word) {
  std::string quoted = "\"";
  quoted += word;
  quoted += '"';
  return quoted;
}

bool ReadBack(FileSystem& fs, const std::string& directory, const char* canonical, std::string& content,
              std::string& name, std::string& error) {
  name = FindFileIgnoringCase(fs, directory, canonical);
  if (name.empty()) {
    error = std::string("The file ") + canonical + " is missing from the database directory.";
    return false;
  }
  std::string reason;
  if (!fs.ReadFile(directory + name, content, reason)) {
    error = "The file " + name + " cannot be read back for its check: " + reason + ".";
    return false;
  }
  return true;
}

// The name file's length is that of its header and the entries the header counts, and
// the count is 1 to 65535.
bool CheckNameCount(std::string_view content, std::int64_t& count, std::string& error) {
  if (!LengthMatchesHeader(content, kNameRecordLength, count, error)) return false;
  if (count >= 1 && count <= kMaxNameNumber) return true;
  error = "its header counts " + std::to_string(count) + " words, not 1 to 65535";
  return false;
}

// The word field of every entry is a word of at most 16 characters followed by NUL bytes
// only.
bool CheckWordFields(std::string_view content, std::int64_t count, std::string& error) {
  for (std::int64_t k = 1; k <= count; ++k) {
    const std::string_view entry = Entry(content, k, kNameRecordLength);
    const std::string_view field = entry.substr(kNameWordColumn - 1, kNameWordWidth);
    const std::string_view word = ReadNameWord(entry);
    if (word.size() > kWrittenSpellingWidth ||
        field.find_first_not_of('\0', word.size()) != std::string_view::npos) {
      error = "the word field of entry " + std::to_string(k) + " is not a word of at most 16 characters followed by NUL bytes";
      return false;
    }
  }
  return true;
}

// Entry 1, the root of the tree, is the root word.
bool CheckRootEntry(std::string_view content, std::string& error) {
  const std::string_view root = ReadNameWord(Entry(content, 1, kNameRecordLength));
  if (IsRootSpelling(root)) return true;
  error = "entry 1 is " + Quoted(root) + ", not the root word NAME";
  return false;
}

// The entries the links reach from the root: each at most once, none past the count.
class ReachedEntries {
 public:
  explicit ReachedEntries(std::int64_t count) : count_(count), reached_(static_cast<std::size_t>(count) + 1, false) {}

  // Marks entry k, reached by a link of entry `from` (0 for the root itself).
  bool Reach(std::uint16_t k, std::int64_t from, std::string& error) {
    if (k > count_) {
      error = "entry " + std::to_string(from) + " links to entry " + std::to_string(k) + ", past the last entry";
      return false;
    }
    if (reached_[k]) {
      error = "entry " + std::to_string(k) + " is reached twice from the root";
      return false;
    }
    reached_[k] = true;
    return true;
  }
  // The first entry not reached (count + 1 when every one was).
  std::int64_t FirstMissing() const { return std::find(reached_.begin() + 1, reached_.end(), false) - reached_.begin(); }

 private:
  std::int64_t count_;
  std::vector<bool> reached_;
};

// Walks the tree in order from entry 1, without recursion (a damaged file may hold a
// chain as long as the file), and calls `visit(k, entry)` for each entry; a visit that
// answers false ends the walk. The links must reach every entry exactly once and none
// past the count.
template <typename Visit>
bool WalkTreeInOrder(std::string_view content, std::int64_t count, std::string& error, Visit visit) {
  ReachedEntries reached(count);
  std::vector<std::uint16_t> pending;
  std::int64_t walked = 0;
  if (!reached.Reach(1, 0, error)) return false;
  std::uint16_t current = 1;
  while (current != 0 || !pending.empty()) {
    while (current != 0) {
      pending.push_back(current);
      const std::uint16_t left = ReadLeftLink(Entry(content, current, kNameRecordLength));
      if (left != 0 && !reached.Reach(left, current, error)) return false;
      current = left;
    }
    const std::uint16_t k = pending.back();
    pending.pop_back();
    const std::string_view entry = Entry(content, k, kNameRecordLength);
    if (!visit(k, entry)) return false;
    ++walked;
    const std::uint16_t right = ReadRightLink(entry);
    if (right != 0 && !reached.Reach(right, k, error)) return false;
    current = right;
  }
  if (walked == count) return true;
  error = "entry " + std::to_string(reached.FirstMissing()) + " cannot be reached from the root (" +
          std::to_string(walked) + " of " + std::to_string(count) + " entries are)";
  return false;
}

// The tree's in-order walk meets the words in the rebuild's order: 16-character
// spellings with a-z capitalised, compared byte by byte, equal spellings in any order.
bool CheckTreeOrder(std::string_view content, std::int64_t count, std::string& error) {
  SortKey previous{};
  std::int64_t previousNumber = 0;
  return WalkTreeInOrder(content, count, error, [&](std::uint16_t k, std::string_view entry) {
    const SortKey key = KeyOf(ReadNameWord(entry));
    if (previousNumber != 0 && key < previous) {
      error = "the tree is not in alphabetical order: entry " + std::to_string(previousNumber) + " " +
              Quoted(ReadNameWord(Entry(content, previousNumber, kNameRecordLength))) + " comes before entry " +
              std::to_string(k) + " " + Quoted(ReadNameWord(entry));
      return false;
    }
    previous = key;
    previousNumber = k;
    return true;
  });
}

}  // namespace

bool VerifyNameFileContent(std::string_view content, std::string& error) {
  std::int64_t count = 0;
  return CheckNameCount(content, count, error) && CheckWordFields(content, count, error) &&
         CheckRootEntry(content, error) && CheckTreeOrder(content, count, error);
}

bool VerifyReferenceFileContent(std::string_view content, const ReferenceRecordLayout& layout,
                                std::int64_t nameCount, std::string& error) {
  std::int64_t count = 0;
  if (!LengthMatchesHeader(content, layout.length, count, error)) return false;
  return ReferencesInRange(content.substr(static_cast<std::size_t>(layout.length)), 1, layout, nameCount, error);
}

bool VerifyNewFiles(FileSystem& fs, const std::string& databaseDirectory, std::string& error) {
  // The name file is held whole for the walk of its tree: at most 65,536 records of 21
  // bytes, whatever the size of the other two files.
  std::string content, name, reason;
  if (!ReadBack(fs, databaseDirectory, kNameNewFile, content, name, error)) return false;
  if (!VerifyNameFileContent(content, reason)) {
    error = "The new file " + name + " failed its check: " + reason + ".";
    return false;
  }
  const std::int64_t nameCount = ReadHeaderCount(std::string_view(content).substr(0, kHeaderReadLength));
  std::string().swap(content);
  return VerifyReferenceFile(fs, databaseDirectory, kIndividualNewFile, kIndividualLayout, nameCount, error) &&
         VerifyReferenceFile(fs, databaseDirectory, kMarriageNewFile, kMarriageLayout, nameCount, error);
}

}  // namespace vorkel
