#include "names/record_array_sort.h"

#include <algorithm>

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
template <class Compare>
bool QuickSort(const Elements<Compare>& e, std::int64_t first, std::int64_t last, std::span<std::int32_t> stack) {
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
template <class Compare>
void CombSort(const Elements<Compare>& e, std::int64_t first, std::int64_t last) {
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

}  // namespace

std::int32_t QuickSortStackCapacity(std::int32_t first, std::int32_t last) {
  return std::max<std::int32_t>(last - first, 2080) / 4;
}

void SortElements(std::uint8_t* data, std::size_t elementSize, std::int32_t first, std::int32_t last,
                  const ResolvedKey& key, bool descending, std::span<std::int32_t> stack) {
  WithComparator(key, descending, [&](auto compare) {
    const Elements<decltype(compare)> e{data, elementSize, compare};
    if (stack.size() >= 2 && QuickSort(e, first, last, stack)) return;
    CombSort(e, first, last);
  });
}

}  // namespace vorkel::record_array_internal
