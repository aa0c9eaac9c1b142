#include "rebuild/tree_links.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

namespace vorkel {
namespace {

// The three fields the linking reads and writes, for the elements first to last of the
// table, read once and written back once. Elements outside the table read as the
// all-zero record and take no writes, as element reads and writes outside it do.
class LinkFields {
 public:
  // The three fields as they lie in the element, one after the other from the left
  // link on, so that a run of them is read and written in one call.
  struct Node {
    std::int32_t leftLink = 0;
    std::int32_t rightLink = 0;
    std::int32_t newNumber = 0;
  };
  static_assert(kNameRightLinkOffset == kNameLeftLinkOffset + 4 && kNameNewNumberOffset == kNameLeftLinkOffset + 8);
  static_assert(sizeof(Node) == 12);

  LinkFields(NameTable& table, std::int64_t first, std::int64_t last) : table_(table) {
    first_ = std::max<std::int64_t>(first, 0);
    const std::int64_t end = std::min<std::int64_t>(last, table.Total());
    if (end >= first_) nodes_.resize(static_cast<std::size_t>(end - first_ + 1));
    if (nodes_.empty()) return;
    table_.Store().GetElementsPart(table_.Handle(), static_cast<std::int32_t>(first_), kNameLeftLinkOffset,
                                   sizeof(Node), Bytes());
    SwapToHost();
  }

  // The fields of element index (a copy of the all-zero record outside the table).
  const Node& At(std::int32_t index) const {
    const std::int64_t k = std::int64_t{index} - first_;
    if (k < 0 || k >= static_cast<std::int64_t>(nodes_.size())) return outside_;
    return nodes_[static_cast<std::size_t>(k)];
  }
  void SetLinks(std::int32_t index, std::int32_t left, std::int32_t right) {
    const std::int64_t k = std::int64_t{index} - first_;
    if (k < 0 || k >= static_cast<std::int64_t>(nodes_.size())) return;
    Node& node = nodes_[static_cast<std::size_t>(k)];
    node.leftLink = left;
    node.rightLink = right;
  }

  // Writes the links back into the table: the three fields of every element of the
  // range, since an element whose links stayed gets its own bytes back (cheaper than
  // telling the two apart), and so does every new number.
  void WriteBack() {
    if (nodes_.empty()) return;
    SwapToHost();  // back to the element's byte order
    table_.Store().PutElementsPart(table_.Handle(), static_cast<std::int32_t>(first_), kNameLeftLinkOffset,
                                   sizeof(Node), Bytes());
  }

 private:
  std::span<std::uint8_t> Bytes() { return {reinterpret_cast<std::uint8_t*>(nodes_.data()), nodes_.size() * sizeof(Node)}; }
  // The numbers lie in the element little-endian: a big-endian host turns them round
  // (and turns them back before writing).
  void SwapToHost() {
    if constexpr (std::endian::native != std::endian::little) {
      for (Node& node : nodes_) {
        node.leftLink = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(node.leftLink)));
        node.rightLink = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(node.rightLink)));
        node.newNumber = static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(node.newNumber)));
      }
    }
  }

  NameTable& table_;
  std::int64_t first_ = 0;
  std::vector<Node> nodes_;
  Node outside_{};
};

bool Unplaced(const LinkFields::Node& node) { return node.leftLink == 0 && node.rightLink == 0; }

// The linking of element m for positions lo to hi and of every middle it goes on to,
// in the order the recursive steps take them: each element is linked before the words
// of its left half, and those before the words of its right half. The calls still to
// make wait on a list of our own rather than on the machine stack, so that no table
// shape can exhaust the stack.
void LinkFrom(LinkFields& fields, std::int32_t m, std::int32_t lo, std::int32_t hi) {
  struct Call {
    std::int32_t m, lo, hi;
  };
  std::vector<Call> pending{{m, lo, hi}};
  while (!pending.empty()) {
    const Call call = pending.back();
    pending.pop_back();
    const std::int32_t lm = (call.m + call.lo) / 2;
    const std::int32_t rm = (call.hi + call.m) / 2;
    const LinkFields::Node& left = fields.At(lm);
    const LinkFields::Node& right = fields.At(rm);
    const LinkFields::Node& middle = fields.At(call.m);
    const bool linkLeft = lm != call.m && Unplaced(left);
    const bool linkRight = rm != call.m && Unplaced(right);
    fields.SetLinks(call.m, linkLeft ? left.newNumber : middle.leftLink, linkRight ? right.newNumber : middle.rightLink);
    // The right half waits below the left one, so the left half is done first.
    if (linkRight) pending.push_back({rm, call.m, call.hi});
    if (linkLeft) pending.push_back({lm, call.lo, call.m});
  }
}

}  // namespace

void BuildLinks(NameTable& table, std::int32_t m, std::int32_t lo, std::int32_t hi) {
  // Every middle lies between m and one end of its range, so the elements reached lie
  // between the least and the greatest of the three.
  LinkFields fields(table, std::min({m, lo, hi}), std::max({m, lo, hi}));
  LinkFrom(fields, m, lo, hi);
  fields.WriteBack();
}

void LinkTree(NameTable& table, std::int32_t rootIndex, std::int32_t keptCount) {
  BuildLinks(table, rootIndex, 1, keptCount);
  if (rootIndex == keptCount) return;
  NameRecord beforeLast = table.Get(keptCount - 1);
  if (beforeLast.rightLink != 0) return;
  beforeLast.rightLink = table.Get(keptCount).newNumber;
  table.Put(keptCount - 1, beforeLast);
}

}  // namespace vorkel
