#include "rebuild/kept_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "names/name_record.h"
#include "ui/progress.h"

namespace vorkel {
namespace {

std::uint8_t Capital(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - ('a' - 'A')) : byte;
}

// Eight bytes of a spelling with a-z capitalised, as a number whose first byte is the
// most significant. The letters are found eight at a time: a byte below 128 at 'a' or
// above and at 'z' or below loses its 0x20 bit.
std::uint64_t BigEndianCapitals(const std::uint8_t* spelling) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  std::uint64_t x;
  std::memcpy(&x, spelling, 8);
  const std::uint64_t low7 = x & (0x7F * kOnes);
  const std::uint64_t aboveZ = low7 + (0x7F - 'z') * kOnes;  // top bit: byte above 'z'
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;   // top bit: byte from 'a' up
  const std::uint64_t lower = fromA & ~aboveZ & ~x & (0x80 * kOnes);
  x &= ~(lower >> 2);
  return std::endian::native == std::endian::little ? __builtin_bswap64(x) : x;
}

// A word's capitalised spelling as two big-endian 64-bit numbers: comparing the pairs
// compares the 16 bytes in order.
struct SpellingKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator<(const SpellingKey& other) const { return high != other.high ? high < other.high : low < other.low; }
  bool operator==(const SpellingKey&) const = default;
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

void SortKeptNames(NameTable& table, std::int32_t keptCount, Ui& ui) {
  const std::int32_t n = keptCount;
  if (n < 2) return;
  RecordArrayStore& store = table.Store();
  const std::int16_t handle = table.Handle();
  const auto count = static_cast<std::size_t>(n);

  // Each word stands in the sort as one 64-bit entry: the rank of its capitalised
  // spelling among all of them in the high half (equal spellings, equal ranks), the
  // position it was read from in the low half. Ranks compare as the spellings do, so
  // the sort takes exactly the steps it would take on the words.
  std::vector<std::uint64_t> entries(count);
  {
    std::vector<std::pair<SpellingKey, std::uint32_t>> keys(count);
    PackedNameRecord record{};
    for (std::size_t k = 0; k < count; ++k) {
      store.GetElement(handle, static_cast<std::int32_t>(k) + 1, record);
      const std::uint8_t* spelling = record.data() + kNameSpellingOffset;
      keys[k] = {{BigEndianCapitals(spelling), BigEndianCapitals(spelling + 8)}, static_cast<std::uint32_t>(k)};
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::uint64_t rank = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (k > 0 && !(keys[k].first == keys[k - 1].first)) ++rank;
      entries[keys[k].second] = (rank << 32) | keys[k].second;
    }
  }
  // entries[j - 1] is the word at position j.
  const auto at = [&entries](std::int32_t j) -> std::uint64_t& { return entries[static_cast<std::size_t>(j - 1)]; };
  const auto greater = [](std::uint64_t a, std::uint64_t b) { return (a >> 32) > (b >> 32); };

  HalvingPassProgress progress(n);
  for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
    progress.ShowPass(ui);
    for (std::int32_t p = gap; p <= n - 1; ++p) {
      // The exchanges that carry the word at p + 1 down its chain, done as one shift:
      // every greater word it passes moves up one gap, and it lands where the exchanges
      // would leave it, after the same comparisons.
      const std::uint64_t word = at(p + 1);
      std::int32_t j = p - gap + 1;
      while (j >= 1 && greater(at(j), word)) {
        at(j + gap) = at(j);
        j -= gap;
      }
      at(j + gap) = word;
    }
  }

  // Every word to its place, one cycle of the permutation at a time: each element is
  // read and written once, with one record held aside per cycle.
  std::vector<bool> placed(count, false);
  PackedNameRecord held{}, moving{};
  for (std::size_t start = 0; start < count; ++start) {
    const auto from = [&](std::size_t k) { return static_cast<std::size_t>(entries[k] & 0xFFFFFFFFu); };
    if (placed[start] || from(start) == start) continue;
    store.GetElement(handle, static_cast<std::int32_t>(start) + 1, held);
    std::size_t k = start;
    for (;;) {
      placed[k] = true;
      const std::size_t source = from(k);
      if (source == start) {
        store.PutElement(handle, static_cast<std::int32_t>(k) + 1, held);
        break;
      }
      store.GetElement(handle, static_cast<std::int32_t>(source) + 1, moving);
      store.PutElement(handle, static_cast<std::int32_t>(k) + 1, moving);
      k = source;
    }
  }
}

}  // namespace vorkel
