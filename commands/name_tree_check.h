#pragma once
// The checks of vorkel --check on the words of NAME2.DAT and their tree, from the
// file's header record and counted entries held whole (at most 65,535 of 21 bytes).
// Used by the check's own files only.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "commands/check_findings.h"
#include "database/name_tree.h"
#include "names/name_record.h"

namespace vorkel::check_internal {

class NameFileCheck {
 public:
  // `bytes` (the header record, then `total` entries) must outlive the check.
  NameFileCheck(Findings& findings, std::string_view bytes, std::int64_t total);

  // Every problem of the entries, in record order: the root word, links out of range,
  // then what the walk of the tree found (for each word its left link, then its right
  // one, then whether it was reached at all).
  void Problems();

  // The order a rebuild writes: 16-character spellings, letters a-z as capitals, byte by
  // byte; equal spellings in any order. Only for a tree without problems.
  void NoteTreeOrder();

  // Words nobody uses (when the uses are known: every counted reference was read),
  // spellings given twice and words that differ only in letter case.
  void NoteUnusedAndTwins(const std::vector<std::int64_t>& uses, bool usesKnown);

  // A word's spelling as the name table keeps it: its first 16 characters, padded with
  // blanks.
  using TableSpelling = std::array<char, kNameSpellingLength>;

 private:
  enum : int { kLeft, kRight };
  // What is wrong with one link of a word.
  enum LinkFault : std::uint8_t { kSound, kOutOfRange, kSelf, kCycle, kShared };

  static std::size_t Index(std::int64_t k) { return static_cast<std::size_t>(k); }
  static const char* SideName(int side) { return side == kLeft ? "left" : "right"; }

  std::string_view Entry(std::int64_t k) const;
  std::string_view Word(std::int64_t k) const;
  bool RootAtOne() const;
  std::int64_t Link(std::int64_t k, int side) const {
    return side == kLeft ? links_[Index(k)].left : links_[Index(k)].right;
  }
  LinkFault Fault(std::int64_t k, int side) const { return faults_[2 * Index(k) + static_cast<std::size_t>(side)]; }
  void SetFault(std::int64_t k, int side, LinkFault fault) {
    faults_[2 * Index(k) + static_cast<std::size_t>(side)] = fault;
  }
  const std::vector<TableSpelling>& Spellings();
  // Walks the tree from name 1 for every fault (database/name_tree.h) and notes each
  // against its word: a link out of range, to the word itself, making a cycle or a
  // second way to a word, and every word the walk does not reach.
  void FindTreeFaults();

  Findings& findings_;
  std::string_view bytes_;
  std::int64_t total_;
  std::vector<NameLinks> links_;      // by name number; [0] not used
  std::vector<LinkFault> faults_;     // two a word: its left link's, its right link's
  std::vector<std::int64_t> parent_;  // for a word linked to twice, the word that linked to it first
  std::vector<bool> reached_;         // by the walk from name 1
  std::vector<TableSpelling> spellings_;
  bool treeSound_ = true;
};

}  // namespace vorkel::check_internal
