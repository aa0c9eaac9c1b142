#include "rebuild/kept_sort.h"

#include <vector>

#include "names/name_record.h"

namespace vorkel {
namespace {

std::uint8_t Capital(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

std::uint64_t BigEndianCapitals(const std::uint8_t* spelling) {
  std::uint64_t value = 0;
  for (int k = 0; k < 8; ++k) value = (value << 8) | Capital(static_cast<char>(spelling[k]));
  return value;
}

// A word as the sort moves it: its capitalised spelling as two big-endian 64-bit
// numbers, so that comparing the pairs compares the 16 bytes in order, and the index of
// its record.
struct SortEntry {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::uint32_t record = 0;

  bool operator>(const SortEntry& other) const { return high != other.high ? high > other.high : low > other.low; }
};

}  // namespace

bool CapitalisedGreater(std::string_view a, std::string_view b) {
  for (std::size_t k = 0; k < kNameSpellingLength; ++k) {
    const std::uint8_t x = Capital(a[k]);
    const std::uint8_t y = Capital(b[k]);
    if (x != y) return x > y;
  }
  return false;
}

void SortKeptNames(NameTable& table, std::int32_t keptCount, RebuildProgress& progress) {
  const std::int32_t n = keptCount;
  if (n < 2) return;
  RecordArrayStore& store = table.Store();
  const std::int16_t handle = table.Handle();

  std::vector<PackedNameRecord> records(static_cast<std::size_t>(n));
  // entries[j - 1] is the word at position j; it starts as record j - 1.
  std::vector<SortEntry> entries(static_cast<std::size_t>(n));
  for (std::int32_t j = 1; j <= n; ++j) {
    const auto k = static_cast<std::size_t>(j - 1);
    store.GetElement(handle, j, records[k]);
    const std::uint8_t* spelling = records[k].data() + kNameSpellingOffset;
    entries[k] = {BigEndianCapitals(spelling), BigEndianCapitals(spelling + 8), static_cast<std::uint32_t>(k)};
  }
  const auto at = [&entries](std::int32_t j) -> SortEntry& { return entries[static_cast<std::size_t>(j - 1)]; };

  progress.BeginSortPasses(n);
  for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
    progress.SortPass();
    for (std::int32_t p = gap; p <= n - 1; ++p) {
      // The exchanges that carry the word at p + 1 down its chain, done as one shift:
      // every greater word it passes moves up one gap, and it lands where the exchanges
      // would leave it, after the same comparisons.
      const SortEntry word = at(p + 1);
      std::int32_t j = p - gap + 1;
      while (j >= 1 && at(j) > word) {
        at(j + gap) = at(j);
        j -= gap;
      }
      at(j + gap) = word;
    }
  }

  for (std::int32_t j = 1; j <= n; ++j) store.PutElement(handle, j, records[at(j).record]);
}

}  // namespace vorkel
