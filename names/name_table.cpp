#include "names/name_table.h"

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

void ReferenceTally::AddToTable(std::span<const std::int32_t> places) {
  const auto total = static_cast<std::uint32_t>(table_.Total());
  for (std::uint32_t n = 1; n <= total && n < kNameNumbers; ++n) {
    if (counts_[n] == 0) continue;
    const auto index = n < places.size() ? places[n] : static_cast<std::int32_t>(n);
    const std::int32_t count = table_.GetNumber(index, kNameUseCountOffset);
    table_.PutNumber(index, kNameUseCountOffset, count + static_cast<std::int32_t>(counts_[n]));
    counts_[n] = 0;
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
