#pragma once
// Who uses a word: every individual and marriage whose name-number fields refer to it,
// read as the counting reads them (the entries each file's header counts, records with
// the D mark left out, a word held by two fields of one record counted twice), so that
// the columns of all its uses add up to the word's use count. The files are read in
// blocks of whole records, never whole. `vorkel --uses` and the name list's uses window
// show the same lines:
//
//   INDIV2.DAT 12, column 9: John / William / Smyth / London
//   MARR2.DAT 3, columns 11 and 22: Smyth / Smyth

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "names/name_table.h"
#include "platform/file_system.h"

namespace vorkel {

// The spellings of the name table's words by their numbers in NAME2.DAT (what the
// records refer to), whatever order the table is in: each word's old number says
// where it came from. Spellings are read from the table when asked for, so a word
// respelled since is named as it is now.
class WordsByNumber {
 public:
  explicit WordsByNumber(const NameTable& table);

  // The position in the table of name number n, or 0 when n is no name (0, or past the
  // last word).
  std::int32_t PositionOf(std::uint32_t n) const { return n < position_.size() ? position_[n] : 0; }
  // The spelling of name number n without its trailing blanks; empty when n is no name.
  std::string Spelling(std::uint32_t n) const;

 private:
  const NameTable& table_;
  std::vector<std::int32_t> position_;  // by name number; 0 for none
};

// One record that refers to the word.
struct NameUse {
  const char* file = nullptr;         // kIndividualDatFile or kMarriageDatFile
  std::int64_t entry = 0;             // the entry's number in its file (1 is the first after the header)
  std::vector<int> columns;           // the first columns of the fields that hold the word, in order
  std::vector<std::uint16_t> names;   // the record's name numbers, in column order
};

// Reads INDIV2.DAT, then MARR2.DAT, of `directory` (ending in "/", the files found
// whatever the case of their names) and calls `found` for every record that refers to
// name number `word`, in file order. False, with `error` naming the file and the
// reason, when a file is missing or cannot be read; the uses found before are reported.
bool FindUses(FileSystem& fs, const std::string& directory, std::uint16_t word,
              const std::function<void(const NameUse&)>& found, std::string& error);

// The line of a use, in code page 437 as the spellings are: the file, the entry number,
// the column or columns that hold the word, then every word of the record in column
// order, separated by " / " (a word may hold blanks), fields of no name left out.
std::string UseLine(const NameUse& use, const WordsByNumber& words);

}  // namespace vorkel
