#include "names/name_table.h"

#include <cstring>

namespace vorkel {

std::int16_t NameTable::Create(std::int32_t total) {
  const PackedNameRecord zero{};
  std::int16_t handle = store_.CreateArray(zero, kExpandedMemory, kNameRecordSize, total + 1);
  if (handle < 0) handle = store_.CreateArray(zero, kConventionalMemory, kNameRecordSize, total + 1);
  if (handle > 0) {
    handle_ = handle;
    total_ = total;
  }
  return handle;
}

void NameTable::CountReference(std::uint32_t n) {
  if (n < 1 || n > static_cast<std::uint32_t>(total_)) return;
  PackedNameRecord bytes{};
  store_.GetElement(handle_, static_cast<std::int32_t>(n), bytes);
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data() + kNameUseCountOffset, sizeof count);  // little-endian host
  ++count;
  std::memcpy(bytes.data() + kNameUseCountOffset, &count, sizeof count);
  store_.PutElement(handle_, static_cast<std::int32_t>(n), bytes);
}

void ReferenceTally::AddToTable() {
  const auto total = static_cast<std::uint32_t>(table_.Total());
  RecordArrayStore& store = table_.Store();
  PackedNameRecord bytes{};
  for (std::uint32_t n = 1; n <= total && n < kNameNumbers; ++n) {
    if (counts_[n] == 0) continue;
    store.GetElement(table_.Handle(), static_cast<std::int32_t>(n), bytes);
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data() + kNameUseCountOffset, sizeof count);  // little-endian host
    count += static_cast<std::int32_t>(counts_[n]);
    std::memcpy(bytes.data() + kNameUseCountOffset, &count, sizeof count);
    store.PutElement(table_.Handle(), static_cast<std::int32_t>(n), bytes);
    counts_[n] = 0;
  }
}

std::int32_t NameTable::NewNumberOf(std::uint32_t n) const {
  if (n > static_cast<std::uint32_t>(total_)) return 0;
  PackedNameRecord bytes{};
  store_.GetElement(handle_, static_cast<std::int32_t>(n), bytes);
  std::int32_t newNumber = 0;
  std::memcpy(&newNumber, bytes.data() + kNameNewNumberOffset, sizeof newNumber);  // little-endian host
  return newNumber;
}

std::int16_t NameTable::SortAlphabetically() {
  return store_.SortArray(handle_, 1, total_, kSpellingKey, false);
}

}  // namespace vorkel
