#include "rebuild/kept_sort.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/text_rules.h"
#include "names/key_ranks.h"
#include "names/name_record.h"

namespace vorkel {
namespace {

// Eight bytes of a spelling with a-z capitalised, as a number whose first byte is the
// most significant.
std::uint64_t BigEndianCapitals(const std::uint8_t* spelling) {
  std::uint64_t x;
  std::memcpy(&x, spelling, 8);
  x = UpperAsciiEightBytes(x);
  return std::endian::native == std::endian::little ? __builtin_bswap64(x) : x;
}

// A word as the sort moves it: the key and the position it was read from.
using SortEntry = KeptKey;

// Whether two of the words have the same capitalised spelling, by a hash table of
// positions (twice as many slots as words, so probes stay short). Answers as soon as
// it meets the first pair, which in a table with case twins comes early; the table's
// zeroed memory is only touched where a word lands.
bool HasEqualSpellings(const std::vector<SortEntry>& entries) {
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * entries.size(), 16));
  const std::unique_ptr<std::uint32_t, decltype(&std::free)> table(
      static_cast<std::uint32_t*>(std::calloc(slots, sizeof(std::uint32_t))), &std::free);
  if (!table) return true;  // no memory for the check: take the exact steps
  std::uint32_t* const slot = table.get();
  const std::size_t mask = slots - 1;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const SortEntry& entry = entries[k];
    std::uint64_t hash = (entry.high ^ (entry.low * 0x9E3779B97F4A7C15u)) * 0xC2B2AE3D27D4EB4Fu;
    for (std::size_t at = static_cast<std::size_t>(hash >> 32) & mask;; at = (at + 1) & mask) {
      if (slot[at] == 0) {
        slot[at] = static_cast<std::uint32_t>(k) + 1;
        break;
      }
      if (entries[slot[at] - 1].SameSpelling(entry)) return true;
    }
  }
  return false;
}

// The passes replayed on stand-ins of the words: one number per word, the rank of its
// spelling in the high bits and the position it was read from in the low `Shift` bits.
// A number above word | kFromMask is a greater spelling's, so every comparison answers
// as the spellings' would, and each run of exchanges ends where it ends on the words.
// Answers false, the numbers partly sorted, when `cancel` is set meanwhile.
template <class Word, int Shift>
bool ShellSortRanks(std::vector<Word>& words, const std::atomic<bool>* cancel) {
  constexpr Word kFromMask = (Word{1} << Shift) - 1;
  const auto n = static_cast<std::int64_t>(words.size());
  Word* const at = words.data();
  for (std::int64_t gap = n / 2; gap > 0; gap /= 2) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return false;
    for (std::int64_t p = gap; p < n; ++p) {
      const Word word = at[p];
      const Word greater = word | kFromMask;
      std::int64_t j = p - gap;
      while (j >= 0 && at[j] > greater) {
        at[j + gap] = at[j];
        j -= gap;
      }
      at[j + gap] = word;
    }
  }
  return true;
}

// The order of the passes on words with these keys, worked out on ranks; nullopt when
// the memory for the ranks cannot be had.
template <class Word, int Shift>
std::optional<KeptOrder> RankedKeptOrder(const std::vector<KeptKey>& keys, const std::atomic<bool>* cancel) {
  std::vector<Word> words;
  try {
    words.resize(keys.size());
    DenseRanks(
        static_cast<std::uint32_t>(keys.size()), [&](std::uint32_t k) { return keys[k].high; },
        [&](std::uint32_t k) { return keys[k].low; },
        [&](std::uint32_t k, std::uint32_t rank) { words[k] = static_cast<Word>(Word{rank} << Shift | k); });
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!ShellSortRanks<Word, Shift>(words, cancel)) return KeptOrder{};
  constexpr Word kFromMask = (Word{1} << Shift) - 1;
  if constexpr (std::is_same_v<Word, KeptOrder::value_type>) {
    for (Word& word : words) word &= kFromMask;
    return words;
  } else {
    KeptOrder order(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) order[k] = static_cast<std::uint32_t>(words[k] & kFromMask);
    return order;
  }
}

KeptKey KeyOf(const NameTable::Spelling& spelling) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(spelling.data());
  return {BigEndianCapitals(bytes), BigEndianCapitals(bytes + 8), 0};
}

}  // namespace

bool CapitalisedGreater(std::string_view a, std::string_view b) {
  for (std::size_t k = 0; k < kNameSpellingLength; ++k) {
    const auto x = static_cast<std::uint8_t>(UpperAscii(a[k]));
    const auto y = static_cast<std::uint8_t>(UpperAscii(b[k]));
    if (x != y) return x > y;
  }
  return false;
}

std::vector<KeptKey> ReadSortKeys(const NameTable& table, std::int32_t count) {
  std::vector<KeptKey> keys(static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t k = 0; k < keys.size(); ++k) {
    keys[k] = KeyOf(table.GetSpelling(static_cast<std::int32_t>(k) + 1));
    keys[k].from = static_cast<std::uint32_t>(k);
  }
  return keys;
}

std::vector<KeptKey> ReadKeptKeys(const NameTable& table, std::int32_t total) {
  std::vector<KeptKey> keys;
  keys.reserve(static_cast<std::size_t>(std::max(total, 0)));
  for (std::int32_t i = 1; i <= total; ++i)
    if (table.GetNumber(i, kNameUseCountOffset) > 0) {
      keys.push_back(KeyOf(table.GetSpelling(i)));
      keys.back().from = static_cast<std::uint32_t>(keys.size() - 1);
    }
  return keys;
}

KeptOrder ExactKeptOrder(std::vector<KeptKey> keys, const std::atomic<bool>* cancel) {
  const std::size_t count = keys.size();
  const auto n = static_cast<std::int32_t>(count);
  // entries[j - 1] is the word at position j; it starts as the word read from there.
  std::vector<SortEntry>& entries = keys;
  const auto at = [&entries](std::int32_t j) -> SortEntry& { return entries[static_cast<std::size_t>(j - 1)]; };

  // With no two spellings equal there is one sorted order, which the passes reach
  // whatever they compare on the way: the words are sorted at once. Equal spellings end
  // where the passes leave them, so then the passes run as they read.
  if (!HasEqualSpellings(entries)) {
    std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) { return b > a; });
  } else if (std::optional<KeptOrder> ranked = count <= 65536 ? RankedKeptOrder<std::uint32_t, 16>(keys, cancel)
                                                              : RankedKeptOrder<std::uint64_t, 32>(keys, cancel)) {
    return std::move(*ranked);
  } else {
    // No memory for the ranks: the passes run on the keys themselves.
    for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return {};
      for (std::int32_t p = gap; p <= n - 1; ++p) {
        // The exchanges that carry the word at p + 1 down its chain, done as one shift:
        // every greater word it passes moves up one gap, and it lands where the
        // exchanges would leave it, after the same comparisons.
        const SortEntry word = at(p + 1);
        std::int32_t j = p - gap + 1;
        while (j >= 1 && at(j) > word) {
          at(j + gap) = at(j);
          j -= gap;
        }
        at(j + gap) = word;
      }
    }
  }
  KeptOrder order(count);
  for (std::size_t k = 0; k < count; ++k) order[k] = entries[k].from;
  return order;
}

void PlaceKeptNames(NameTable& table, const KeptOrder& order, RunProgress& progress) {
  const std::size_t count = order.size();
  const auto n = static_cast<std::int32_t>(count);
  if (n < 2) return;
  progress.BeginSortPasses(n);
  for (std::int32_t gap = n / 2; gap > 0; gap /= 2) progress.SortPass();

  // Every word to its place, one cycle of the permutation at a time: each element is
  // read and written once, with one record held aside per cycle.
  RecordArrayStore& store = table.Store();
  const std::int16_t handle = table.Handle();
  std::vector<bool> placed(count, false);
  PackedNameRecord held{}, moving{};
  for (std::size_t start = 0; start < count; ++start) {
    if (placed[start] || order[start] == start) continue;
    store.GetElement(handle, static_cast<std::int32_t>(start) + 1, held);
    std::size_t k = start;
    for (;;) {
      placed[k] = true;
      const std::size_t source = order[k];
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

void SortKeptNames(NameTable& table, std::int32_t keptCount, RunProgress& progress) {
  if (keptCount < 2) return;
  PlaceKeptNames(table, ExactKeptOrder(ReadSortKeys(table, keptCount)), progress);
}

KeptOrderAhead::~KeptOrderAhead() {
  cancel_.store(true, std::memory_order_relaxed);
  if (order_.valid()) order_.wait();
}

void KeptOrderAhead::Start(const NameTable& table) {
  std::vector<KeptKey> keys = ReadKeptKeys(table, table.Total());
  count_ = static_cast<std::int32_t>(keys.size());
  try {
    order_ = std::async(std::launch::async,
                        [this, keys = std::move(keys)]() mutable { return ExactKeptOrder(std::move(keys), &cancel_); });
  } catch (const std::system_error&) {
    order_ = {};  // no thread to be had: the sort is worked out when it is wanted
  }
}

std::optional<KeptOrder> KeptOrderAhead::Take(std::int32_t kept) {
  if (!order_.valid()) return std::nullopt;
  KeptOrder order = order_.get();
  if (kept != count_ || order.size() != static_cast<std::size_t>(kept)) return std::nullopt;
  return order;
}

}  // namespace vorkel
