#include "names/record_array_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace vorkel::record_array_internal {
namespace {

// Exchanges two elements in place, eight bytes at a time.
void SwapBytes(std::uint8_t* a, std::uint8_t* b, std::size_t size) {
  if (a == b) return;
  std::size_t k = 0;
  for (; k + 8 <= size; k += 8) {
    std::uint64_t wa, wb;
    std::memcpy(&wa, a + k, 8);
    std::memcpy(&wb, b + k, 8);
    std::memcpy(a + k, &wb, 8);
    std::memcpy(b + k, &wa, 8);
  }
  for (; k < size; ++k) std::swap(a[k], b[k]);
}

template <class Compare>
struct Elements {
  std::uint8_t* data;
  std::size_t size;
  Compare compare;

  std::uint8_t* At(std::int64_t i) const { return data + static_cast<std::size_t>(i) * size; }
  int Compare2(std::int64_t a, std::int64_t b) const { return compare(At(a), At(b)); }
  void Swap(std::int64_t a, std::int64_t b) const { SwapBytes(At(a), At(b), size); }
};

// Quicksort, left part first, with the middle element of each part as its pivot. The
// pivot stays where it is until its part is partitioned. Each stack level above the
// first holds the final place of a pivot; popping it starts the right part just after
// that pivot, up to the value one level below (level 1 holds last + 1).
// Answers false when the stack would overflow; the elements then keep the order
// reached so far.
template <class Sorted>
bool QuickSort(const Sorted& e, std::int64_t first, std::int64_t last, std::span<std::int32_t> stack) {
  const std::int64_t capacity = static_cast<std::int64_t>(stack.size()) - 1;
  std::int64_t depth = 1;
  stack[1] = static_cast<std::int32_t>(last + 1);
  std::int64_t lo = first;
  std::int64_t hi = last + 1;  // exclusive
  for (;;) {
    while (hi - lo >= 2) {
      if (hi - lo == 2) {
        if (e.Compare2(lo + 1, lo) < 0) e.Swap(lo, lo + 1);
        break;
      }
      const std::int64_t m = (lo - 1 + hi) / 2;
      std::int64_t i = lo - 1;
      std::int64_t j = hi;
      for (;;) {
        ++i;
        if (i == j) break;
        if (e.Compare2(i, m) <= 0) continue;
        do {
          --j;
        } while (j != i && e.Compare2(j, m) >= 0);
        if (j == i) break;
        e.Swap(i, j);
      }
      // i = j is the first place of the part not below the pivot.
      if (m < i) --i;
      if (m != j) e.Swap(m, i);
      ++depth;
      if (depth - 1 >= capacity) return false;
      stack[depth] = static_cast<std::int32_t>(i);
      hi = i;
    }
    lo = std::int64_t{stack[depth]} + 1;
    --depth;
    if (depth == 0) return true;
    hi = stack[depth];
  }
}

// Comb sort with the gap shrinking by 16/21 and gaps 9 and 10 taken as 11; it ends
// after a pass with gap 1 that swapped nothing.
template <class Sorted>
void CombSort(const Sorted& e, std::int64_t first, std::int64_t last) {
  std::int64_t gap = last - first + 1;
  for (;;) {
    gap = gap * 16 / 21;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    bool swapped = false;
    for (std::int64_t i = first; i + gap <= last; ++i) {
      if (e.Compare2(i + gap, i) < 0) {
        e.Swap(i, i + gap);
        swapped = true;
      }
    }
    if (gap == 1 && !swapped) return;
  }
}

// A key as two 64-bit numbers that compare as the comparator compares the keys: text of
// up to 16 bytes big-endian (letters folded for the case-blind order), integers with the
// sign bit flipped. Floating keys and longer texts have none.
struct OrderKey {
  std::uint64_t high = 0, low = 0;
  bool operator<(const OrderKey& other) const { return high != other.high ? high < other.high : low < other.low; }
  bool operator==(const OrderKey&) const = default;
};

bool HasOrderKey(const ResolvedKey& key) {
  switch (key.kind) {
    case KeyKind::kTextFolded:
    case KeyKind::kTextExact: return key.length <= 16;
    case KeyKind::kInteger16:
    case KeyKind::kInteger32:
    case KeyKind::kInteger64: return true;
    default: return false;
  }
}

OrderKey OrderKeyOf(const std::uint8_t* element, const ResolvedKey& key) {
  const std::uint8_t* bytes = element + key.offset;
  OrderKey order;
  switch (key.kind) {
    case KeyKind::kTextFolded:
    case KeyKind::kTextExact: {
      // The key's bytes, NUL-padded to 16, as two numbers whose first byte is the most
      // significant: folding keeps NUL as NUL, so the padding compares equal.
      std::uint8_t text[16] = {};
      std::memcpy(text, bytes, key.length);
      std::memcpy(&order.high, text, 8);
      std::memcpy(&order.low, text + 8, 8);
      if (key.kind == KeyKind::kTextFolded) {
        order.high = FoldEightBytes(order.high);
        order.low = FoldEightBytes(order.low);
      }
      if constexpr (std::endian::native == std::endian::little) {
        order.high = __builtin_bswap64(order.high);
        order.low = __builtin_bswap64(order.low);
      }
      return order;
    }
    case KeyKind::kInteger16:
      order.high = static_cast<std::uint16_t>(LoadLittleEndian<std::int16_t>(bytes)) ^ 0x8000u;
      return order;
    case KeyKind::kInteger32:
      order.high = static_cast<std::uint32_t>(LoadLittleEndian<std::int32_t>(bytes)) ^ 0x80000000u;
      return order;
    default:
      order.high = static_cast<std::uint64_t>(LoadLittleEndian<std::int64_t>(bytes)) ^ (std::uint64_t{1} << 63);
      return order;
  }
}

// Moves elements first..last so that element first + k becomes the one that stood at
// first + entries[k].from: each cycle of the permutation is followed once, every element
// copied once, with one element held aside. An entry is marked placed by pointing it at
// itself. The walk reads the elements in an order that defeats the caches, so the
// element a few steps further along the cycle is fetched ahead of its turn.
template <class Entry>
void Permute(std::uint8_t* data, std::size_t size, std::int64_t first, std::span<Entry> entries) {
  constexpr int kAhead = 8;
  std::vector<std::uint8_t> held(size);
  const auto at = [&](std::size_t k) { return data + (static_cast<std::size_t>(first) + k) * size; };
  const auto fetch = [&](std::size_t k) {
    const std::uint8_t* p = at(k);
    __builtin_prefetch(p);
    __builtin_prefetch(p + size - 1);
  };
  for (std::size_t start = 0; start < entries.size(); ++start) {
    if (entries[start].from == start) continue;
    std::memcpy(held.data(), at(start), size);
    // ahead runs kAhead steps in front of k along the cycle, stopping at its start.
    std::size_t ahead = start;
    for (int step = 0; step < kAhead && entries[ahead].from != start; ++step) {
      ahead = entries[ahead].from;
      fetch(ahead);
    }
    std::size_t k = start;
    for (;;) {
      const std::size_t source = entries[k].from;
      entries[k].from = static_cast<std::uint32_t>(k);
      if (source == start) {
        std::memcpy(at(k), held.data(), size);
        break;
      }
      if (ahead != start) {
        ahead = entries[ahead].from;
        if (ahead != start) fetch(ahead);
      }
      std::memcpy(at(k), at(source), size);
      k = source;
    }
  }
}

// The quicksort and the comb sort above, run on stand-ins of the elements: one entry
// per element with its key as two numbers and where the element stood. Comparing the
// numbers decides every step exactly as comparing the elements' keys would, so the
// entries end in the order the elements would have reached.
struct KeyEntry {
  OrderKey key;
  std::uint32_t from;
};

template <bool Descending>
struct KeyedEntries {
  KeyEntry* entries;  // entries[i - first] stands for element i
  std::int64_t first;
  int Compare2(std::int64_t a, std::int64_t b) const {
    const OrderKey& x = entries[a - first].key;
    const OrderKey& y = entries[b - first].key;
    int order = 0;
    if (x.high != y.high)
      order = x.high < y.high ? -1 : 1;
    else if (x.low != y.low)
      order = x.low < y.low ? -1 : 1;
    return Descending ? -order : order;
  }
  void Swap(std::int64_t a, std::int64_t b) const { std::swap(entries[a - first], entries[b - first]); }
};

// Integer keys that all differ and lie close together (the old numbers of a table,
// say) have one sorted order, whatever steps reach it: each entry's place follows from
// its key. Puts the entries in that order and answers true; answers false, changing
// nothing, when two keys are equal, the keys spread too wide, or the key is text.
bool PlaceDistinctIntegers(std::vector<KeyEntry>& entries, const ResolvedKey& key, bool descending) {
  if (key.kind != KeyKind::kInteger16 && key.kind != KeyKind::kInteger32 && key.kind != KeyKind::kInteger64)
    return false;
  const auto [low, high] = std::minmax_element(entries.begin(), entries.end(),
                                               [](const KeyEntry& a, const KeyEntry& b) { return a.key < b.key; });
  const std::uint64_t span = high->key.high - low->key.high;
  if (span >= 2 * static_cast<std::uint64_t>(entries.size())) return false;
  constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  std::vector<std::uint32_t> slot;
  try {
    slot.assign(static_cast<std::size_t>(span) + 1, kEmpty);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::uint64_t base = low->key.high;
  for (const KeyEntry& entry : entries) {
    std::uint32_t& place = slot[static_cast<std::size_t>(entry.key.high - base)];
    if (place != kEmpty) return false;
    place = entry.from;
  }
  std::size_t k = descending ? entries.size() : 0;
  for (const std::uint32_t from : slot) {
    if (from == kEmpty) continue;
    if (descending) --k;
    entries[k].from = from;
    if (!descending) ++k;
  }
  return true;
}

// Sorts through key entries; false when the memory for them cannot be had (nothing has
// moved then).
bool KeyedSort(std::uint8_t* data, std::size_t size, std::int32_t first, std::int32_t last, const ResolvedKey& key,
               bool descending, std::span<std::int32_t> stack) {
  const auto n = static_cast<std::size_t>(last - first + 1);
  std::vector<KeyEntry> entries;
  try {
    entries.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t k = 0; k < n; ++k)
    entries[k] = {OrderKeyOf(data + (static_cast<std::size_t>(first) + k) * size, key), static_cast<std::uint32_t>(k)};
  if (PlaceDistinctIntegers(entries, key, descending)) {
    Permute(data, size, first, std::span<KeyEntry>(entries));
    return true;
  }
  const auto sort = [&](const auto& e) {
    if (stack.size() < 2 || !QuickSort(e, first, last, stack)) CombSort(e, first, last);
  };
  if (descending)
    sort(KeyedEntries<true>{entries.data(), first});
  else
    sort(KeyedEntries<false>{entries.data(), first});
  Permute(data, size, first, std::span<KeyEntry>(entries));
  return true;
}

}  // namespace

std::int32_t QuickSortStackCapacity(std::int32_t first, std::int32_t last) {
  return std::max<std::int32_t>(last - first, 2080) / 4;
}

void SortElements(std::uint8_t* data, std::size_t elementSize, std::int32_t first, std::int32_t last,
                  const ResolvedKey& key, bool descending, std::span<std::int32_t> stack) {
  // Keys that fit in 128 bits are taken out of the elements first, so that the steps
  // compare numbers and move small entries instead of whole elements; the elements move
  // once at the end.
  if (HasOrderKey(key) && KeyedSort(data, elementSize, first, last, key, descending, stack)) return;
  WithComparator(key, descending, [&](auto compare) {
    const Elements<decltype(compare)> e{data, elementSize, compare};
    if (stack.size() >= 2 && QuickSort(e, first, last, stack)) return;
    CombSort(e, first, last);
  });
}

}  // namespace vorkel::record_array_internal
