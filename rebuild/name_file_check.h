#pragma once
// The check of a new name file, fed its records in pieces as they are read (a whole
// file in memory, or blocks of a file on disk), and judged at the end. It keeps the two
// links and the word of each entry, 20 bytes an entry (at most 65,535 entries), and
// walks the tree over them (database/name_tree.h), stopping at the first fault. The
// links are kept apart from the words: the walk goes from link to link, and 4 bytes an
// entry stay in the processor's cache where 20 would not.
//
//   NameFileCheck check;
//   if (!check.Begin(header, fileSize, reason)) ...   // the length the count implies
//   check.Take(records, firstEntry) ...               // entries after the header
//   if (!check.Finish(bytesRead, reason)) ...

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/name_tree.h"

namespace vorkel {

class NameFileCheck {
 public:
  // The header record and the size of the file: the length must be that of the header
  // and the entries the header counts, and the count 1 to 65535. On failure answers
  // false with the reason; nothing else may be called then.
  bool Begin(std::string_view header, std::uint64_t fileSize, std::string& reason);

  // Whole entries, the first of them entry `firstEntry` (1 is the entry after the
  // header). Entries past the count are left out (the length check at the end tells).
  void Take(std::string_view records, std::int64_t firstEntry);

  // With every byte read (`bytesRead`, the header included): the length against the
  // count, then the word fields, the root entry and the walk of the tree, in that order;
  // the first fault is the reason.
  bool Finish(std::uint64_t bytesRead, std::string& reason);

  std::int64_t Count() const { return count_; }

 private:
  using Word = std::array<char, 16>;  // the word followed by NUL bytes

  std::string_view WordOf(std::int64_t k) const;
  bool WalkInOrder(std::string& reason) const;

  std::int64_t count_ = 0;
  // By entry number; [0] is not used.
  std::vector<NameLinks> links_;
  std::vector<Word> words_;
  std::int64_t firstBadField_ = 0;  // the first entry whose word field is not sound, 0 for none
};

}  // namespace vorkel
