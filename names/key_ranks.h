#pragma once
// Dense ranks of 128-bit keys: the sorts that must follow fixed steps replay those steps
// on small rank numbers in place of the keys. Comparing two ranks answers as comparing
// the two keys would, so every step, and the order equal keys are left in, is the same.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace vorkel {

// Sets ranks[k], for each of the keys 0..count - 1, to the number of distinct keys
// below key k, the key being the pair (highOf(k), lowOf(k)) compared high first: equal
// keys get equal ranks. Answers the number of distinct keys. The keys' places are
// sorted by their high halves with a radix sort of six 11-bit digits, `ranks` serving
// as one of its two lists and each pass that would move nothing skipped; runs of equal
// high halves are then sorted by their low halves, which are seldom needed. Throws
// std::bad_alloc, `ranks` perhaps resized but nothing else done, when its working
// memory (the ranks and one more place of 32 bits per key) cannot be had.
template <class HighOf, class LowOf>
std::uint32_t DenseRanks(std::uint32_t count, HighOf&& highOf, LowOf&& lowOf, std::vector<std::uint32_t>& ranks) {
  ranks.resize(count);
  if (count == 0) return 0;
  constexpr int kBits = 11, kDigits = 6;
  constexpr std::uint64_t kMask = (1u << kBits) - 1;
  using Counts = std::array<std::uint32_t, 1u << kBits>;
  std::vector<std::uint32_t> at(count);
  std::vector<Counts> start(kDigits, Counts{});
  std::vector<std::uint32_t>& other = ranks;
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint64_t high = highOf(k);
    for (int d = 0; d < kDigits; ++d) ++start[d][(high >> (kBits * d)) & kMask];
  }
  std::iota(at.begin(), at.end(), std::uint32_t{0});
  for (int d = 0; d < kDigits; ++d) {
    Counts& next = start[d];
    const int shift = kBits * d;
    if (next[(highOf(0) >> shift) & kMask] == count) continue;  // one value for every key
    std::uint32_t sum = 0;
    for (std::uint32_t& c : next) sum += std::exchange(c, sum);
    for (const std::uint32_t k : at) other[next[(highOf(k) >> shift) & kMask]++] = k;
    at.swap(other);  // the places sorted so far stay in `at`, whichever list it is now
  }
  std::uint32_t rank = 0;
  for (std::size_t run = 0; run < count;) {
    const std::uint64_t high = highOf(at[run]);
    std::size_t end = run + 1;
    while (end < count && highOf(at[end]) == high) ++end;
    if (end - run == 1) {
      ranks[at[run]] = rank++;
    } else {
      // Equal high halves: the low halves decide, equal ones sharing a rank.
      std::sort(at.begin() + static_cast<std::ptrdiff_t>(run), at.begin() + static_cast<std::ptrdiff_t>(end),
                [&](std::uint32_t a, std::uint32_t b) { return lowOf(a) < lowOf(b); });
      std::uint64_t low = lowOf(at[run]);
      for (std::size_t k = run; k < end; ++k) {
        const std::uint64_t next = lowOf(at[k]);
        if (next != low) ++rank;
        low = next;
        ranks[at[k]] = rank;
      }
      ++rank;
    }
    run = end;
  }
  return rank;
}

}  // namespace vorkel
