#pragma once
// The dictionary of preferred spellings, VORKEL.DCT in the database directory: one
// spelling a line, only ever appended to. After the table is alphabetised, every line
// respells the first word that equals it but for the case of the letters A to Z.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "names/name_table.h"
#include "platform/file_system.h"

namespace vorkel {

// Reads the dictionary file of the database directory into `content`, left empty
// without a file. False (with `error` set) when it exists but cannot be read.
bool ReadDictionary(FileSystem& fs, const std::string& databaseDirectory, std::optional<std::string>& content,
                    std::string& error);

// Applies dictionary file content, its lines in file order, to the alphabetised table:
// the last line for a word wins. The search is by the table's own order.
void ApplyDictionaryText(const std::string& content, NameTable& table);

// ApplyDictionaryText in two halves, the first of which needs no table, so that it may
// be made ready on another thread while the table is sorted.
struct PreparedDictionary {
  // A 16-character spelling as the table's order compares it (A to Z as their small
  // letters, bytes as unsigned values): two numbers whose first byte is the most
  // significant.
  struct FoldedKey {
    std::uint64_t high = 0, low = 0;
    auto operator<=>(const FoldedKey&) const = default;
  };
  // A line as the walk down the table takes it: its key and where it stands in the
  // file, which is also where its spelling stands in `spellings`.
  struct Line {
    FoldedKey key;
    std::uint32_t order;
  };
  std::vector<NameTable::Spelling> spellings;  // each line's first 16 characters, blank-padded
  std::vector<Line> lines;                     // in the order of the walk
};
PreparedDictionary PrepareDictionary(const std::string& content);
void ApplyPreparedDictionary(const PreparedDictionary& prepared, NameTable& table);

}  // namespace vorkel
