#include "rebuild/drop_unused.h"

#include <algorithm>
#include <array>

#include "names/name_record.h"

namespace vorkel {

std::int32_t DropUnusedNames(NameTable& table, std::int32_t total) {
  RecordArrayStore& store = table.Store();
  const std::int16_t handle = table.Handle();
  total = std::min(total, table.Total());
  // The use counts are read a block at a time; each run of kept words in a block is
  // then moved down in one piece, so the words behind the first dropped one move by
  // runs rather than one element at a time.
  constexpr std::int32_t kBlock = 1024;
  std::array<std::uint8_t, kBlock * 4> counts;
  std::int32_t kept = 0;
  for (std::int32_t start = 1; start <= total; start += kBlock) {
    const std::int32_t n = std::min(kBlock, total - start + 1);
    // A read that fails yields zeros, as a failed read of one element does.
    if (store.GetElementsPart(handle, start, kNameUseCountOffset, 4, std::span(counts).first(std::size_t(n) * 4)) != 0)
      counts.fill(0);
    std::int32_t k = 0;
    while (k < n) {
      const auto used = [&](std::int32_t at) { return NameTable::NumberIn(counts.data() + std::size_t(at) * 4) > 0; };
      if (!used(k)) {
        ++k;
        continue;
      }
      const std::int32_t runStart = k;
      while (k < n && used(k)) ++k;
      const std::int32_t run = k - runStart;
      store.MoveElements(handle, start + runStart, kept + 1, run);
      kept += run;
    }
  }
  return kept;
}

}  // namespace vorkel
