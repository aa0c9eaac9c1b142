#include "rebuild/verify.h"

#include <algorithm>
#include <array>
#include <vector>

#include "database/file_queries.h"
#include "database/name_record.h"
#include "database/records.h"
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
  for (std::size_t i = 0; i < word.size() && i < kSpellingWidth; ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    key[i] = static_cast<unsigned char>(c);
  }
  return key;
}

// The file holds exactly its header and the entries its header counts.
bool LengthMatchesHeader(std::string_view content, int recordLength, std::int64_t& count, std::string& error) {
  if (content.size() < static_cast<std::size_t>(recordLength)) {
    error = "it has no complete header record (" + std::to_string(content.size()) + " bytes)";
    return false;
  }
  count = ReadHeaderCount(content.substr(0, kHeaderReadLength));
  const std::uint64_t expected = static_cast<std::uint64_t>(count + 1) * static_cast<std::uint64_t>(recordLength);
  if (content.size() != expected) {
    error = "its header counts " + std::to_string(count) + " entries, which take " + std::to_string(expected) +
            " bytes, but it holds " + std::to_string(content.size()) + " bytes";
    return false;
  }
  return true;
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

}  // namespace

bool VerifyNameFileContent(std::string_view content, std::string& error) {
  std::int64_t count = 0;
  if (!LengthMatchesHeader(content, kNameRecordLength, count, error)) return false;
  if (count < 1 || count > kMaxNameNumber) {
    error = "its header counts " + std::to_string(count) + " words, not 1 to 65535";
    return false;
  }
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
  if (!IsRootSpelling(ReadNameWord(Entry(content, 1, kNameRecordLength)))) {
    error = "entry 1 is " + Quoted(ReadNameWord(Entry(content, 1, kNameRecordLength))) + ", not the root word NAME";
    return false;
  }

  // In-order walk from entry 1 without recursion (a damaged file may hold a chain as
  // long as the file).
  std::vector<bool> reached(static_cast<std::size_t>(count) + 1, false);
  std::vector<std::uint16_t> pending;
  std::int64_t walked = 0;
  SortKey previous{};
  std::int64_t previousNumber = 0;
  auto reach = [&](std::uint16_t k, std::int64_t from) {
    if (k > count) {
      error = "entry " + std::to_string(from) + " links to entry " + std::to_string(k) + ", past the last entry";
      return false;
    }
    if (reached[k]) {
      error = "entry " + std::to_string(k) + " is reached twice from the root";
      return false;
    }
    reached[k] = true;
    return true;
  };
  if (!reach(1, 0)) return false;
  std::uint16_t current = 1;
  while (current != 0 || !pending.empty()) {
    while (current != 0) {
      pending.push_back(current);
      const std::uint16_t left = ReadLeftLink(Entry(content, current, kNameRecordLength));
      if (left != 0 && !reach(left, current)) return false;
      current = left;
    }
    const std::uint16_t k = pending.back();
    pending.pop_back();
    const std::string_view entry = Entry(content, k, kNameRecordLength);
    const SortKey key = KeyOf(ReadNameWord(entry));
    if (walked > 0 && key < previous) {
      error = "the tree is not in alphabetical order: entry " + std::to_string(previousNumber) + " " +
              Quoted(ReadNameWord(Entry(content, previousNumber, kNameRecordLength))) + " comes before entry " +
              std::to_string(k) + " " + Quoted(ReadNameWord(entry));
      return false;
    }
    previous = key;
    previousNumber = k;
    ++walked;
    const std::uint16_t right = ReadRightLink(entry);
    if (right != 0 && !reach(right, k)) return false;
    current = right;
  }
  if (walked != count) {
    const auto missing = std::find(reached.begin() + 1, reached.end(), false) - reached.begin();
    error = "entry " + std::to_string(missing) + " cannot be reached from the root (" + std::to_string(walked) +
            " of " + std::to_string(count) + " entries are)";
    return false;
  }
  return true;
}

bool VerifyReferenceFileContent(std::string_view content, const ReferenceRecordLayout& layout,
                                std::int64_t nameCount, std::string& error) {
  std::int64_t count = 0;
  if (!LengthMatchesHeader(content, layout.length, count, error)) return false;
  for (std::int64_t i = 1; i <= count; ++i) {
    const std::string_view record = Entry(content, i, layout.length);
    if (HasDMark(record, layout)) continue;
    for (const int column : layout.nameColumns) {
      const std::uint16_t n = ReadNameNumber(record, column);
      if (n > nameCount) {
        error = "entry " + std::to_string(i) + " refers in column " + std::to_string(column) + " to name number " +
                std::to_string(n) + ", but the new name file holds " + std::to_string(nameCount) + " words";
        return false;
      }
    }
  }
  return true;
}

bool VerifyNewFiles(FileSystem& fs, const std::string& databaseDirectory, std::string& error) {
  std::string content, name, reason;
  if (!ReadBack(fs, databaseDirectory, "NAME2.NEW", content, name, error)) return false;
  if (!VerifyNameFileContent(content, reason)) {
    error = "The new file " + name + " failed its check: " + reason + ".";
    return false;
  }
  const std::int64_t nameCount = ReadHeaderCount(std::string_view(content).substr(0, kHeaderReadLength));

  struct Check {
    const char* canonical;
    const ReferenceRecordLayout& layout;
  };
  for (const Check& check : {Check{"INDIV2.NEW", kIndividualLayout}, Check{"MARR2.NEW", kMarriageLayout}}) {
    if (!ReadBack(fs, databaseDirectory, check.canonical, content, name, error)) return false;
    if (!VerifyReferenceFileContent(content, check.layout, nameCount, reason)) {
      error = "The new file " + name + " failed its check: " + reason + ".";
      return false;
    }
  }
  return true;
}

}  // namespace vorkel
