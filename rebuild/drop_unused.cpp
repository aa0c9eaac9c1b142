/*
 * Compacts the table in one forward pass: the write position never passes the read position, so no
 * unread element is overwritten.
 */
#include "rebuild/drop_unused.h"

#include <cstring>

#include "names/name_record.h"

namespace vorkel {

std::int32_t DropUnusedNames(NameTable& table, std::int32_t total) {
  RecordArrayStore& store = table.Store();
  const std::int16_t handle = table.Handle();
  PackedNameRecord bytes{};
  std::int32_t kept = 0;
  for (std::int32_t i = 1; i <= total; ++i) {
    store.GetElement(handle, i, bytes);
    std::int32_t useCount = 0;
    std::memcpy(&useCount, bytes.data() + kNameUseCountOffset, sizeof useCount);  // little-endian host
    if (useCount <= 0) continue;
    ++kept;
    // Use counts 2, 0, 1: element 3 is copied to 2 and the answer is 2.
    if (kept != i) store.PutElement(handle, kept, bytes);
  }
  return kept;
}

}  // namespace vorkel
