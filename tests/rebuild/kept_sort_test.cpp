#include "rebuild/kept_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

namespace vorkel {
namespace {

// The Shell sort of halving gaps as the steps read: each word carried down its chain
// one exchange at a time while the word before it is greater.
KeptOrder LiteralOrder(std::vector<KeptKey> keys) {
  const auto n = static_cast<std::int64_t>(keys.size());
  KeptOrder order;
  for (std::int64_t k = 0; k < n; ++k) order.push_back(static_cast<std::uint32_t>(k));
  for (std::int64_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::int64_t p = gap; p < n; ++p) {
      for (std::int64_t j = p - gap; j >= 0 && keys[j] > keys[j + gap]; j -= gap) {
        std::swap(keys[j], keys[j + gap]);
        std::swap(order[j], order[j + gap]);
      }
    }
  }
  return order;
}

enum class Shape { kRandom, kSorted, kReversed };

// n keys drawn from `distinct` values that differ in either half or in both; with
// `distinct` n, n keys all different (pairs of them sharing the first half), in a
// random order.
std::vector<KeptKey> Keys(std::mt19937_64& rng, std::size_t n, std::size_t distinct, Shape shape) {
  std::vector<KeptKey> keys(n);
  if (distinct == n) {
    for (std::size_t k = 0; k < n; ++k) keys[k] = {(k / 2) * 0x9E3779B97F4A7C15u, k % 2 == 0 ? 0 : rng() | 1};
    std::shuffle(keys.begin(), keys.end(), rng);
  } else {
    std::vector<KeptKey> pool(distinct);
    for (KeptKey& key : pool) {
      // Few values per half, so that keys often share one half and differ in the other.
      key.high = rng() % 4 == 0 ? rng() : rng() % 5;
      key.low = rng() % 3 == 0 ? rng() : rng() % 3;
    }
    for (KeptKey& key : keys) key = pool[rng() % distinct];
  }
  if (shape != Shape::kRandom) {
    std::stable_sort(keys.begin(), keys.end(), [](const KeptKey& a, const KeptKey& b) { return b > a; });
    if (shape == Shape::kReversed) std::reverse(keys.begin(), keys.end());
  }
  return keys;
}

// The order worked out on ranks is the literal steps' order, equal keys included, for
// sizes on both sides of the 65,536 words the 32-bit stand-ins serve, with keys all
// distinct, in a quarter as many values, in three, all equal, and already sorted either
// way round.
TEST(ExactKeptOrderTest, MatchesTheLiteralStepsForEveryShapeAndSize) {
  std::mt19937_64 rng(19);
  for (const std::size_t n : {0u, 1u, 2u, 3u, 5u, 8u, 17u, 100u, 1000u, 4097u, 65535u, 65536u, 65537u}) {
    for (const std::size_t distinct : {n, n / 4 + 1, std::size_t{3}, std::size_t{1}}) {
      for (const Shape shape : {Shape::kRandom, Shape::kSorted, Shape::kReversed}) {
        if (n > 5000 && shape != Shape::kRandom && distinct > 3) continue;  // long literal runs, no new case
        const std::vector<KeptKey> keys = Keys(rng, n, std::max<std::size_t>(distinct, 1), shape);
        ASSERT_EQ(ExactKeptOrder(keys), LiteralOrder(keys))
            << "n " << n << " distinct " << distinct << " shape " << static_cast<int>(shape);
      }
    }
  }
}

TEST(ExactKeptOrderTest, CancelledBeforeTheFirstPassAnswersNoOrder) {
  std::mt19937_64 rng(20);
  const std::atomic<bool> cancel{true};
  EXPECT_TRUE(ExactKeptOrder(Keys(rng, 3000, 10, Shape::kRandom), &cancel).empty());
}

}  // namespace
}  // namespace vorkel
