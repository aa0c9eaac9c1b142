#include "rebuild/tree_links.h"

namespace vorkel {
namespace {

bool Unplaced(const NameRecord& record) { return record.leftLink == 0 && record.rightLink == 0; }

}  // namespace

void BuildLinks(NameTable& table, std::int32_t m, std::int32_t lo, std::int32_t hi) {
  const std::int32_t lm = (m + lo) / 2;
  const std::int32_t rm = (hi + m) / 2;
  const NameRecord left = table.Get(lm);
  const NameRecord right = table.Get(rm);
  NameRecord middle = table.Get(m);
  const bool linkLeft = lm != m && Unplaced(left);
  const bool linkRight = rm != m && Unplaced(right);
  if (linkLeft) middle.leftLink = left.newNumber;
  if (linkRight) middle.rightLink = right.newNumber;
  table.Put(m, middle);
  if (linkLeft) BuildLinks(table, lm, lo, m);
  if (linkRight) BuildLinks(table, rm, m, hi);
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
