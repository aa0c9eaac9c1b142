#include "commands/name_tree_check.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/text_rules.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "rebuild/kept_sort.h"
#include "rebuild/root_word.h"

namespace vorkel::check_internal {
namespace {

using TableSpelling = NameFileCheck::TableSpelling;

std::string_view View(const TableSpelling& spelling) { return {spelling.data(), spelling.size()}; }

// For each of the spellings 1 to n, the first of them that is the same.
std::vector<std::int32_t> FirstOfEach(const std::vector<TableSpelling>& spellings) {
  const auto n = static_cast<std::int32_t>(spellings.size()) - 1;
  std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(n, 0)));
  for (std::int32_t k = 1; k <= n; ++k) order[static_cast<std::size_t>(k - 1)] = k;
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    const int c = std::memcmp(spellings[static_cast<std::size_t>(a)].data(),
                              spellings[static_cast<std::size_t>(b)].data(), kNameSpellingLength);
    return c != 0 ? c < 0 : a < b;
  });
  std::vector<std::int32_t> first(spellings.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t k = order[i];
    const bool same = i > 0 && spellings[static_cast<std::size_t>(order[i - 1])] == spellings[static_cast<std::size_t>(k)];
    first[static_cast<std::size_t>(k)] = same ? first[static_cast<std::size_t>(order[i - 1])] : k;
  }
  return first;
}

}  // namespace

NameFileCheck::NameFileCheck(Findings& findings, std::string_view bytes, std::int64_t total)
    : findings_(findings), bytes_(bytes), total_(total) {
  left_.assign(Index(total) + 1, 0);
  right_.assign(Index(total) + 1, 0);
  for (std::int64_t k = 1; k <= total; ++k) {
    left_[Index(k)] = ReadLeftLink(Entry(k));
    right_[Index(k)] = ReadRightLink(Entry(k));
  }
}

std::string_view NameFileCheck::Entry(std::int64_t k) const {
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
        case kOutOfRange: break;
      }
    }
    if (!reached_.empty() && !reached_[Index(k)])
      findings_.Problem(k + 1, Quoted(Word(k)) + " is not reached from name 1");
  }
}

void NameFileCheck::NoteTreeOrder() {
  if (total_ < 2 || !linksSound_ || !treeSound_) return;
  const std::vector<TableSpelling>& spellings = Spellings();
  std::vector<std::int32_t> order;
  order.reserve(Index(total_));
  std::vector<std::int32_t> stack;
  for (std::int32_t k = 1; k != 0 || !stack.empty();) {
    if (k != 0) {
      stack.push_back(k);
      k = left_[Index(k)];
      continue;
    }
    k = stack.back();
    stack.pop_back();
    order.push_back(k);
    k = right_[Index(k)];
  }
  std::int64_t outOfOrder = 0, firstBefore = 0, firstAfter = 0;
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (!CapitalisedGreater(View(spellings[Index(order[i - 1])]), View(spellings[Index(order[i])]))) continue;
    if (outOfOrder++ == 0) {
      firstBefore = order[i - 1];
      firstAfter = order[i];
    }
  }
  if (outOfOrder == 0) return;
  findings_.Note(firstAfter + 1, "the tree has " + Quoted(Word(firstAfter)) + " after name " +
                                     std::to_string(firstBefore) + " (" + Quoted(Word(firstBefore)) +
                                     "), where a rebuild writes it before; the tree's order differs from a " +
                                     "rebuild's at " + Plural(outOfOrder, "place", "places"));
}

void NameFileCheck::NoteUnusedAndTwins(const std::vector<std::int64_t>& uses, bool usesKnown) {
  std::vector<TableSpelling> folded = Spellings();
  const std::vector<std::int32_t> firstExact = FirstOfEach(folded);
  for (TableSpelling& spelling : folded)
    for (char& c : spelling) c = UpperAscii(c);
  const std::vector<std::int32_t> firstFolded = FirstOfEach(folded);
  folded.clear();
  for (std::int64_t k = 1; k <= total_; ++k) {
    if (usesKnown && uses[Index(k)] == 0 && !(k == 1 && RootAtOne()))
      findings_.Note(k + 1, Quoted(Word(k)) + " is not used");
    const std::int32_t same = firstExact[Index(k)], twin = firstFolded[Index(k)];
    if (same != k)
      findings_.Note(k + 1, Quoted(Word(k)) + " is spelled exactly as name " + std::to_string(same));
    else if (twin != k)
      findings_.Note(k + 1, Quoted(Word(k)) + " differs from name " + std::to_string(twin) + " (" +
                                Quoted(Word(twin)) + ") only in letter case");
  }
}

const std::vector<NameFileCheck::TableSpelling>& NameFileCheck::Spellings() {
  if (spellings_.empty()) {
    spellings_.resize(Index(total_) + 1);
    for (std::int64_t k = 1; k <= total_; ++k) {
      TableSpelling& spelling = spellings_[Index(k)];
      spelling.fill(' ');
      const std::string_view word = Word(k).substr(0, kNameSpellingLength);
      std::copy(word.begin(), word.end(), spelling.begin());
    }
  }
  return spellings_;
}

void NameFileCheck::FindTreeFaults() {
  faults_.assign(2 * (Index(total_) + 1), kSound);
  for (std::int64_t k = 1; k <= total_; ++k)
    for (const int side : {kLeft, kRight})
      if (Link(k, side) > total_) {
        SetFault(k, side, kOutOfRange);
        linksSound_ = false;
      }
  if (total_ < 1) return;
  enum : std::uint8_t { kUnseen, kOnPath, kDone };
  std::vector<std::uint8_t> state(Index(total_) + 1, kUnseen);
  parent_.assign(Index(total_) + 1, 0);
  // (word, links looked at so far)
  std::vector<std::pair<std::int32_t, int>> path{{1, 0}};
  state[1] = kOnPath;
  while (!path.empty()) {
    auto& [k, next] = path.back();
    if (next == 2) {
      state[Index(k)] = kDone;
      path.pop_back();
      continue;
    }
    const int side = next == 0 ? kLeft : kRight;
    const std::int64_t child = Link(k, side);
    ++next;
    if (child == 0 || child > total_) continue;
    if (child == k) {
      SetFault(k, side, kSelf);
      treeSound_ = false;
    } else if (state[Index(child)] == kOnPath) {
      SetFault(k, side, kCycle);
      treeSound_ = false;
    } else if (state[Index(child)] == kDone) {
      SetFault(k, side, kShared);
      treeSound_ = false;
    } else {
      parent_[Index(child)] = k;
      state[Index(child)] = kOnPath;
      path.emplace_back(static_cast<std::int32_t>(child), 0);  // k and next refer into path: not used after this
    }
  }
  reached_.assign(Index(total_) + 1, true);
  for (std::int64_t k = 1; k <= total_; ++k) {
    if (state[Index(k)] != kUnseen) continue;
    reached_[Index(k)] = false;
    treeSound_ = false;
  }
}

}  // namespace vorkel::check_internal
