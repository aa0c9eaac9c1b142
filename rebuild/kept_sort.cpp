#include "rebuild/kept_sort.h"

#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/text_rules.h"
#include "names/key_ranks.h"
#include "names/name_record.h"
#include "platform/thread_signals.h"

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

// The order of the passes on words with these keys, worked out on ranks; nullopt,
// `keys` untouched, when the memory for the ranks cannot be had. With no two spellings
// equal there is one sorted order, which the passes reach whatever they compare on the
// way: each word's rank is then its place. Up to 65,536 words the stand-ins are the
// ranks' own list, so the passes need no memory beyond it.
template <class Word, int Shift>
std::optional<KeptOrder> RankedKeptOrder(std::vector<KeptKey>& keys, const std::atomic<bool>* cancel) {
  constexpr bool kNarrow = std::is_same_v<Word, KeptOrder::value_type>;
  const std::size_t count = keys.size();
  std::vector<std::uint32_t> ranks;
  std::vector<Word> wide;  // the stand-ins when they are wider than the ranks
  std::uint32_t distinct = 0;
  try {
    distinct = DenseRanks(
        static_cast<std::uint32_t>(count), [&](std::uint32_t k) { return keys[k].high; },
        [&](std::uint32_t k) { return keys[k].low; }, ranks);
    if constexpr (!kNarrow) wide.resize(count);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (distinct == count) {
    KeptOrder order(count);
    for (std::size_t k = 0; k < count; ++k) order[ranks[k]] = static_cast<std::uint32_t>(k);
    return order;
  }
  constexpr Word kFromMask = (Word{1} << Shift) - 1;
  std::vector<Word>& words = [&]() -> std::vector<Word>& {
    if constexpr (kNarrow) {
      return ranks;
    } else {
      return wide;
    }
  }();
  for (std::size_t k = 0; k < count; ++k) words[k] = static_cast<Word>(Word{ranks[k]} << Shift | k);
  if (!ShellSortRanks<Word, Shift>(words, cancel)) return KeptOrder{};
  if constexpr (kNarrow) {
    for (Word& word : words) word &= kFromMask;
    return std::move(words);
  } else {
    for (std::size_t k = 0; k < count; ++k) ranks[k] = static_cast<std::uint32_t>(words[k] & kFromMask);
    return ranks;
  }
}

// The passes on the keys themselves, for want of memory for the ranks: each key moves
// with the position it was read from.
KeptOrder ShellSortKeys(std::vector<KeptKey>& keys, const std::atomic<bool>* cancel) {
  const auto n = static_cast<std::int64_t>(keys.size());
  KeptOrder order(keys.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  for (std::int64_t gap = n / 2; gap > 0; gap /= 2) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) return {};
    for (std::int64_t p = gap; p < n; ++p) {
      // The exchanges that carry the word at p down its chain, done as one shift: every
      // greater word it passes moves up one gap, and it lands where the exchanges would
      // leave it, after the same comparisons.
      const KeptKey word = keys[p];
      const std::uint32_t from = order[p];
      std::int64_t j = p - gap;
      while (j >= 0 && keys[j] > word) {
        keys[j + gap] = keys[j];
        order[j + gap] = order[j];
        j -= gap;
      }
      keys[j + gap] = word;
      order[j + gap] = from;
    }
  }
  return order;
}

KeptKey KeyOf(const NameTable::Spelling& spelling) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(spelling.data());
  return {BigEndianCapitals(bytes), BigEndianCapitals(bytes + 8)};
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
  for (std::size_t k = 0; k < keys.size(); ++k) keys[k] = KeyOf(table.GetSpelling(static_cast<std::int32_t>(k) + 1));
  return keys;
}

std::vector<KeptKey> ReadKeptKeys(const NameTable& table, std::int32_t total) {
  std::vector<KeptKey> keys;
  keys.reserve(static_cast<std::size_t>(std::max(total, 0)));
  for (std::int32_t i = 1; i <= total; ++i)
    if (table.GetNumber(i, kNameUseCountOffset) > 0) keys.push_back(KeyOf(table.GetSpelling(i)));
  return keys;
}

KeptOrder ExactKeptOrder(std::vector<KeptKey> keys, const std::atomic<bool>* cancel) {
  std::optional<KeptOrder> ranked = keys.size() <= 65536 ? RankedKeptOrder<std::uint32_t, 16>(keys, cancel)
                                                         : RankedKeptOrder<std::uint64_t, 32>(keys, cancel);
  if (ranked) return std::move(*ranked);
  return ShellSortKeys(keys, cancel);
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
    const NewThreadsTakeNoSignals quiet;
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
