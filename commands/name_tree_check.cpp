/*
 * Checks the names of a file held in memory and the tree their links form. The constructor decodes
 * the links once; Problems walks the tree, stores what is wrong by name, then reports it in name
 * order. That walk also settles whether the tree is sound, which NoteTreeOrder relies on, so
 * Problems has to run first. The notes on order and on twins share one set of padded spellings,
 * built when first asked for.
 */
#include "commands/name_tree_check.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/text_rules.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "rebuild/kept_sort.h"
#include "rebuild/root_placement.h"

namespace vorkel::check_internal {
namespace {

using TableSpelling = NameFileCheck::TableSpelling;

std::string_view View(const TableSpelling& spelling) { return {spelling.data(), spelling.size()}; }

// For each of the spellings 1 to n, the first of them that is the same.
std::vector<std::int32_t> FirstOfEach(const std::vector<TableSpelling>& spellings) {
  // Element 0 stands for no name, so the count is one less than the size; for an empty vector that
  // is -1, which the next line raises to 0.
  const auto n = static_cast<std::int32_t>(spellings.size()) - 1;
  std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(n, 0)));
  for (std::int32_t k = 1; k <= n; ++k) order[static_cast<std::size_t>(k - 1)] = k;
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    const int c = std::memcmp(spellings[static_cast<std::size_t>(a)].data(),
                              spellings[static_cast<std::size_t>(b)].data(), kNameSpellingLength);
    // Equal spellings fall back on the number, so the lowest number leads each run of equals.
    return c != 0 ? c < 0 : a < b;
  });
  std::vector<std::int32_t> first(spellings.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t k = order[i];
    // Equal spellings are neighbours after the sort, so each takes over the answer of the one
    // before it. If names 2, 5 and 9 are the same, 5 gets 2 from its neighbour, and 9 gets 2 by
    // way of 5.
    const bool same = i > 0 && spellings[static_cast<std::size_t>(order[i - 1])] == spellings[static_cast<std::size_t>(k)];
    first[static_cast<std::size_t>(k)] = same ? first[static_cast<std::size_t>(order[i - 1])] : k;
  }
  return first;
}

}  // namespace

NameFileCheck::NameFileCheck(Findings& findings, std::string_view bytes, std::int64_t total)
    : findings_(findings), bytes_(bytes), total_(total) {
  links_.assign(Index(total) + 1, NameLinks{});
  for (std::int64_t k = 1; k <= total; ++k) links_[Index(k)] = {ReadLeftLink(Entry(k)), ReadRightLink(Entry(k))};
}

std::string_view NameFileCheck::Entry(std::int64_t k) const {
  // The header record fills place 0, so name 1 starts one record length in, at byte 21. The bytes
  // must hold all the counted entries, as substr throws when the start lies past the end.
  return bytes_.substr(Index(k) * kNameRecordLength, kNameRecordLength);
}

std::string_view NameFileCheck::Word(std::int64_t k) const { return ReadNameWord(Entry(k)); }

bool NameFileCheck::RootAtOne() const { return total_ >= 1 && IsRootSpelling(Word(1)); }

void NameFileCheck::Problems() {
  FindTreeFaults();
  for (std::int64_t k = 1; k <= total_; ++k) {
    if (k == 1 && !RootAtOne()) findings_.Problem(2, "no root word: name 1 is " + Quoted(Word(1)) + ", not NAME");
    for (const int side : {kLeft, kRight}) {
      if (Fault(k, side) != kOutOfRange) continue;
      // Findings count records from 1 with the header as the first, so name k is record k + 1.
      findings_.Problem(k + 1, std::string("the ") + SideName(side) + " link " + std::to_string(Link(k, side)) +
                                   " points past the last name, " + std::to_string(total_));
    }
    for (const int side : {kLeft, kRight}) {
      const std::int64_t child = Link(k, side);
      const std::string link = std::string("its ") + SideName(side) + " link to name " + std::to_string(child);
      switch (Fault(k, side)) {
        case kSelf: findings_.Problem(k + 1, link + " points to the word itself"); break;
        case kCycle:
          findings_.Problem(k + 1, link + " makes a cycle: name " + std::to_string(child) + " is above it in the tree");
          break;
        case kShared:
          findings_.Problem(k + 1, link + " is a second way to that word, which name " +
                                       std::to_string(parent_[Index(child)]) + " links to");
          break;
        case kSound:
        // Already reported by the loop above, which puts out-of-range links ahead of a word's
        // other faults.
        case kOutOfRange: break;
      }
    }
    if (!reached_[Index(k)]) findings_.Problem(k + 1, Quoted(Word(k)) + " is not reached from name 1");
  }
}

void NameFileCheck::NoteTreeOrder() {
  // An unsound tree has no order worth comparing, and treeSound_ holds its starting value until
  // FindTreeFaults has run.
  if (total_ < 2 || !treeSound_) return;
  const std::vector<TableSpelling>& spellings = Spellings();
  std::int64_t previous = 0, outOfOrder = 0, firstBefore = 0, firstAfter = 0;
  WalkNameTree(links_, NameTreeMode::kFirstFault, [](const NameTreeFault&) {}, [&](std::int64_t k) {
    // Only neighbours in the walk are compared, and only a strictly greater one counts, so equal
    // spellings pass. The order A, D, B, C counts one place, D before B. The counter goes up at
    // each such place, but the two names are kept for the first alone.
    if (previous != 0 && CapitalisedGreater(View(spellings[Index(previous)]), View(spellings[Index(k)])) &&
        outOfOrder++ == 0) {
      firstBefore = previous;
      firstAfter = k;
    }
    previous = k;
    return true;
  });
  if (outOfOrder == 0) return;
  findings_.Note(firstAfter + 1, "the tree has " + Quoted(Word(firstAfter)) + " after name " +
                                     std::to_string(firstBefore) + " (" + Quoted(Word(firstBefore)) +
                                     "), where a rebuild writes it before; the tree's order differs from a " +
                                     "rebuild's at " + Counted(outOfOrder, "place", "places"));
}

void NameFileCheck::NoteUnusedAndTwins(const std::vector<std::int64_t>& uses, bool usesKnown) {
  std::vector<TableSpelling> folded = Spellings();
  // Exact twins must be found before the loop below turns this copy into capitals, after which
  // both kinds would look the same.
  const std::vector<std::int32_t> firstExact = FirstOfEach(folded);
  for (TableSpelling& spelling : folded)
    for (char& c : spelling) c = UpperAscii(c);
  const std::vector<std::int32_t> firstFolded = FirstOfEach(folded);
  folded.clear();
  for (std::int64_t k = 1; k <= total_; ++k) {
    // uses is read only when the uses are known, and must then reach index total_. A root word at
    // name 1 is exempt from the note.
    if (usesKnown && uses[Index(k)] == 0 && !(k == 1 && RootAtOne()))
      findings_.Note(k + 1, Quoted(Word(k)) + " is not used");
    const std::int32_t same = firstExact[Index(k)], twin = firstFolded[Index(k)];
    // An exact twin gets this note alone. With Smith as 1 and SMITH as 2 and 3, name 3 is reported
    // as the same as 2, and name 2 as differing from 1 in letter case.
    if (same != k)
      findings_.Note(k + 1, Quoted(Word(k)) + " is spelled exactly as name " + std::to_string(same));
    else if (twin != k)
      findings_.Note(k + 1, Quoted(Word(k)) + " differs from name " + std::to_string(twin) + " (" +
                                Quoted(Word(twin)) + ") only in letter case");
  }
}

const std::vector<NameFileCheck::TableSpelling>& NameFileCheck::Spellings() {
  // Once built, the vector has at least element 0, even for no names, so empty means not built
  // yet.
  if (spellings_.empty()) {
    spellings_.resize(Index(total_) + 1);
    for (std::int64_t k = 1; k <= total_; ++k) {
      TableSpelling& spelling = spellings_[Index(k)];
      spelling.fill(' ');
      // The cut keeps the copy within the fixed array; the blanks filled in before it make short
      // words compare over the full length.
      const std::string_view word = Word(k).substr(0, kNameSpellingLength);
      std::copy(word.begin(), word.end(), spelling.begin());
    }
  }
  return spellings_;
}

void NameFileCheck::FindTreeFaults() {
  // Each name has two neighbouring slots, left then right: name 3 uses 6 and 7. Slots 0 and 1 stay
  // unused.
  faults_.assign(2 * (Index(total_) + 1), kSound);
  parent_.assign(Index(total_) + 1, 0);
  // Starts as true because the walk reports only the names it did not reach.
  reached_.assign(Index(total_) + 1, true);
  const NameTreeWalk walk = WalkNameTree(links_, NameTreeMode::kAllFaults, [&](const NameTreeFault& fault) {
    const int side = fault.side == NameLinkSide::kLeft ? kLeft : kRight;
    switch (fault.kind) {
      case NameTreeFault::Kind::kPastLast: SetFault(fault.entry, side, kOutOfRange); break;
      case NameTreeFault::Kind::kToItself: SetFault(fault.entry, side, kSelf); break;
      case NameTreeFault::Kind::kCycle: SetFault(fault.entry, side, kCycle); break;
      case NameTreeFault::Kind::kShared:
        SetFault(fault.entry, side, kShared);
        parent_[Index(fault.target)] = fault.firstFrom;
        break;
      case NameTreeFault::Kind::kNotReached: reached_[Index(fault.entry)] = false; break;
    }
  });
  treeSound_ = walk.faults == 0;
}

}  // namespace vorkel::check_internal
