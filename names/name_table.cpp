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

NameRecord NameTable::Get(std::int32_t index) const {
  PackedNameRecord bytes{};
  store_.GetElement(handle_, index, bytes);
  return Unpack(bytes);
}

void NameTable::Put(std::int32_t index, const NameRecord& record) {
  const PackedNameRecord bytes = Pack(record);
  store_.PutElement(handle_, index, bytes);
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

std::int32_t NameTable::NewNumberOf(std::uint32_t n) const {
  if (n > static_cast<std::uint32_t>(total_)) return 0;
  return Get(static_cast<std::int32_t>(n)).newNumber;
}

std::int16_t NameTable::SortAlphabetically() {
  return store_.SortArray(handle_, 1, total_, kSpellingKey, false);
}

}  // namespace vorkel
