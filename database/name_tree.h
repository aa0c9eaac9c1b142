#pragma once
// The walk of NAME2.DAT's tree, and with it the one rule of a sound tree: from entry 1,
// the root, the left and right links reach every entry exactly once, and none points
// past the last entry. Both checks of a name file walk it so: vorkel --check, which
// wants every fault, and the check of a new name file before it replaces the
// database's, which stops at the first.
//
// The walk goes depth first from entry 1, in order (an entry's left subtree, the entry,
// its right subtree), with a stack of its own (a damaged file may hold a chain as long
// as the file) and a few bits an entry. It judges an entry's left link when it reaches
// the entry and its right link once the entry's left subtree is walked: a link of 0
// leads nowhere, a link to an entry not reached yet is followed, and any other link is
// a fault and is not followed. After the walk, each entry it did not reach is a fault,
// followed by those of its links that point past the last entry.
//
//   WalkNameTree(links, NameTreeMode::kFirstFault,
//                [&](const NameTreeFault& fault) { ... },   // each fault, as met
//                [&](std::int64_t entry) { ...; return true; });  // each entry in order

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vorkel {

// The two links of an entry: the entries at the roots of its left and right subtrees,
// 0 for none.
struct NameLinks {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
};

enum class NameLinkSide : std::uint8_t { kLeft, kRight };

struct NameTreeFault {
  enum class Kind : std::uint8_t {
    kPastLast,    // the link points past the last entry
    kToItself,    // the link points to its own entry
    kCycle,       // the link points to an entry above it in the tree (the root among them)
    kShared,      // the link points to an entry the walk reached by another link before
    kNotReached,  // the entry is not reached from entry 1
  };
  Kind kind = Kind::kPastLast;
  std::int64_t entry = 0;   // the entry whose link it is, or the entry not reached
  NameLinkSide side = NameLinkSide::kLeft;  // which of its links (not for kNotReached)
  std::int64_t target = 0;  // the entry the link points to (not for kNotReached)
  // kShared, when all faults are wanted: the entry whose link reached the target first
  // (0 otherwise).
  std::int64_t firstFrom = 0;
  bool operator==(const NameTreeFault&) const = default;
};

enum class NameTreeMode {
  kAllFaults,   // every fault of the tree, the walk going on past each
  kFirstFault,  // the walk stops at the first
};

struct NameTreeWalk {
  std::int64_t reached = 0;  // the entries reached from entry 1
  std::int64_t faults = 0;   // the faults handed on
  bool completed = true;     // false when stopped: at the first fault, or by `visit`
};

namespace name_tree_internal {

// One bit an entry.
class EntryBits {
 public:
  explicit EntryBits(std::size_t entries) : words_(entries / 64 + 1, 0) {}
  bool Has(std::size_t k) const { return (words_[k / 64] >> (k % 64) & 1) != 0; }
  void Add(std::size_t k) { words_[k / 64] |= std::uint64_t{1} << (k % 64); }

 private:
  std::vector<std::uint64_t> words_;
};

}  // namespace name_tree_internal

// Walks the tree of `links` (by entry number, [0] not used; at most 65,535 entries),
// handing each fault to `onFault(const NameTreeFault&)` as the walk meets it and each
// entry reached to `visit(std::int64_t entry)` in the tree's order, after its left
// subtree; `visit` answers false to stop the walk there. Nothing is visited after a
// fault in kFirstFault mode.
template <typename OnFault, typename Visit>
NameTreeWalk WalkNameTree(std::span<const NameLinks> links, NameTreeMode mode, OnFault&& onFault, Visit&& visit) {
  using Kind = NameTreeFault::Kind;
  const std::size_t count = links.empty() ? 0 : links.size() - 1;
  if (count == 0) return {};
  const bool all = mode == NameTreeMode::kAllFaults;
  // Reached by a link (the root from the start); and, kept only when all faults are
  // wanted, walked with the whole subtree below it, and the entry whose link reached it.
  name_tree_internal::EntryBits reached(count + 1), walked(all ? count + 1 : 0);
  std::vector<std::uint16_t> firstFrom(all ? count + 1 : 0);
  // The path from the root: each entry with a mark while its right subtree is walked.
  constexpr std::uint32_t kRightWalked = 0x10000;
  // Each entry is pushed once at most; the stack is as deep as the tree, so only as much
  // of it is touched.
  const auto stack = std::make_unique_for_overwrite<std::uint32_t[]>(count);
  std::size_t depth = 0;
  std::size_t reachedCount = 1;  // the root
  std::int64_t faults = 0;
  bool stopped = false;
  const auto fault = [&](const NameTreeFault& found) {
    ++faults;
    onFault(found);
    if (!all) stopped = true;
  };
  // Whether a reached entry is on the path from the root to the entry on top of the
  // stack: one not yet walked, or (for the first fault, met once) one on the stack.
  const auto onPath = [&](std::uint32_t target) {
    if (all) return !walked.Has(target);
    for (std::size_t at = 0; at < depth; ++at)
      if ((stack[at] & ~kRightWalked) == target) return true;
    return false;
  };
  // Judges a link of a reached entry: true when the walk follows it.
  const auto follows = [&](std::uint32_t entry, NameLinkSide side) {
    const std::uint32_t target = side == NameLinkSide::kLeft ? links[entry].left : links[entry].right;
    if (target == 0) return false;
    Kind kind;
    if (target > count) {
      kind = Kind::kPastLast;
    } else if (!reached.Has(target)) {
      reached.Add(target);
      ++reachedCount;
      if (all) firstFrom[target] = static_cast<std::uint16_t>(entry);
      return true;
    } else if (target == entry) {
      kind = Kind::kToItself;
    } else {
      kind = onPath(target) ? Kind::kCycle : Kind::kShared;
    }
    fault({kind, entry, side, target, all && kind == Kind::kShared ? firstFrom[target] : 0});
    return false;
  };
  // Pushes `entry` and the chain of left links below it.
  const auto descend = [&](std::uint32_t entry) {
    for (;;) {
      stack[depth++] = entry;
      if (!follows(entry, NameLinkSide::kLeft)) return;
      entry = links[entry].left;
    }
  };
  reached.Add(1);
  descend(1);
  // The entry on top is one whose left subtree is walked; below it, entries whose right
  // subtree is being walked are marked.
  while (depth != 0 && !stopped) {
    const std::uint32_t entry = stack[depth - 1];
    if (!visit(static_cast<std::int64_t>(entry))) {
      stopped = true;
    } else if (follows(entry, NameLinkSide::kRight)) {
      stack[depth - 1] |= kRightWalked;
      descend(links[entry].right);
    } else {
      // The entry's subtree is walked, and with it that of each entry whose right
      // subtree it ends.
      do {
        --depth;
        if (all) walked.Add(stack[depth] & ~kRightWalked);
      } while (depth != 0 && (stack[depth - 1] & kRightWalked) != 0);
    }
  }
  for (std::size_t k = 1; k <= count && !stopped && reachedCount != count; ++k) {
    if (reached.Has(k)) continue;
    const auto entry = static_cast<std::int64_t>(k);
    fault({Kind::kNotReached, entry, NameLinkSide::kLeft, 0, 0});
    for (const NameLinkSide side : {NameLinkSide::kLeft, NameLinkSide::kRight}) {
      const std::uint16_t target = side == NameLinkSide::kLeft ? links[k].left : links[k].right;
      if (!stopped && target > count) fault({Kind::kPastLast, entry, side, target, 0});
    }
  }
  return {static_cast<std::int64_t>(reachedCount), faults, !stopped};
}

// The walk without visits: only the faults.
template <typename OnFault>
NameTreeWalk WalkNameTree(std::span<const NameLinks> links, NameTreeMode mode, OnFault&& onFault) {
  return WalkNameTree(links, mode, onFault, [](std::int64_t) { return true; });
}

}  // namespace vorkel
