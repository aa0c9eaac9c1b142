#include "names/name_table.h"

#include <algorithm>

namespace vorkel {

std::int16_t NameTable::Create(std::int32_t total) {
  const PackedNameRecord zero{};
  const std::int16_t handle = store_.CreateArrayAnywhere(zero, kNameRecordSize, total + 1);
  if (handle > 0) {
    handle_ = handle;
    total_ = total;
  }
  return handle;
}

void NameTable::CountReference(std::uint32_t n) {
  if (n < 1 || n > static_cast<std::uint32_t>(total_)) return;
  const auto index = static_cast<std::int32_t>(n);
  PutNumber(index, kNameUseCountOffset, GetNumber(index, kNameUseCountOffset) + 1);
}

void ReferenceTally::AddToTable(std::span<const std::int32_t> order) {
  const auto total = static_cast<std::uint32_t>(table_.Total());
  if (order.empty()) {
    for (std::uint32_t n = 1; n <= total && n < kNameNumbers; ++n) {
      if (counts_[n] == 0) continue;
      const auto index = static_cast<std::int32_t>(n);
      const std::int32_t count = table_.GetNumber(index, kNameUseCountOffset);
      table_.PutNumber(index, kNameUseCountOffset, count + static_cast<std::int32_t>(counts_[n]));
      counts_[n] = 0;
    }
    return;
  }
  // Down the table in runs of elements, the use counts of each run read and written
  // back at once, each word's count looked up by its name number.
  constexpr std::int32_t kRun = 1024;
  std::array<std::uint8_t, kRun * 4> useCounts;
  RecordArrayStore& store = table_.Store();
  const auto last = static_cast<std::int32_t>(std::min<std::size_t>(total, order.size() - 1));
  for (std::int32_t first = 1; first <= last; first += kRun) {
    const std::int32_t run = std::min(kRun, last - first + 1);
    const std::span<std::uint8_t> parts(useCounts.data(), static_cast<std::size_t>(run) * 4);
    if (store.GetElementsPart(table_.Handle(), first, kNameUseCountOffset, 4, parts) != 0) continue;
    bool added = false;
    for (std::int32_t j = 0; j < run; ++j) {
      const auto n = static_cast<std::uint32_t>(order[static_cast<std::size_t>(first + j)]);
      if (n < 1 || n > total || n >= kNameNumbers || counts_[n] == 0) continue;
      std::uint8_t* field = parts.data() + 4 * j;  // little-endian, as in the element
      const std::uint32_t count = (field[0] | field[1] << 8 | field[2] << 16 | std::uint32_t{field[3]} << 24) + counts_[n];
      for (int b = 0; b < 4; ++b) field[b] = static_cast<std::uint8_t>(count >> (8 * b));
      counts_[n] = 0;
      added = true;
    }
    if (added) store.PutElementsPart(table_.Handle(), first, kNameUseCountOffset, 4, parts);
  }
}

void ReferenceTally::Absorb(ReferenceTally& other) {
  for (std::size_t n = 0; n < counts_.size(); ++n) {
    counts_[n] += other.counts_[n];
    other.counts_[n] = 0;
  }
}

std::int32_t NameTable::NewNumberOf(std::uint32_t n) const {
  if (n > static_cast<std::uint32_t>(total_)) return 0;
  return GetNumber(static_cast<std::int32_t>(n), kNameNewNumberOffset);
}

std::int16_t NameTable::SortAlphabetically() {
  return store_.SortArray(handle_, 1, total_, kSpellingKey, false);
}

}  // namespace vorkel
