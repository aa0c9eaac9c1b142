// The name table's heavy operations at the largest table the database allows:
// alphabetising 65,535 names, sorting them back into old-number order, and searching.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "names/name_record.h"
#include "names/record_array.h"

namespace vorkel {
namespace {

// Index 0 is left unused, so the vectors and arrays below are given kTotal + 1 elements and the
// loops run from 1 to kTotal.
constexpr std::int32_t kTotal = 65535;

// Words built from name-like syllables, typed in varying case.
std::string RandomWord(std::mt19937& rng, int minParts, int maxParts) {
  static const char* const kSyllables[] = {
      "mac", "mc",  "an",  "der", "son", "ber", "ing", "ton", "ley", "ma",  "ri",  "el",  "o",   "sch", "mid",
      "wa",  "ker", "jo",  "hn",  "ste", "van", "de",  "la",  "ro",  "se",  "li",  "ne",  "ka",  "th",  "y",
      "bro", "wn",  "gar", "cia", "nor", "ris", "pe",  "ter", "ha",  "ns",  "ol",  "af",  "ki",  "mu",  "ra"};
  std::string word;
  // With 2 and 5 the remainder is 0 to 3, giving two to five syllables. maxParts must not be below
  // minParts, or the divisor is no longer positive.
  for (int parts = minParts + static_cast<int>(rng() % (maxParts - minParts + 1)); parts > 0; --parts) {
    word += kSyllables[rng() % std::size(kSyllables)];
  }
  // The min keeps resize from padding a shorter word with zero bytes. Five syllables of at most
  // three letters make 15, so the callers here stay under the cap.
  word.resize(std::min<std::size_t>(word.size(), 16));
  // One word in four is all capitals, one in four capitalised, the rest lower case. Taking off 32
  // works only on lower-case ASCII letters, which is what the syllables hold.
  switch (rng() % 4) {
    case 0:
      for (char& c : word) c = static_cast<char>(c - 32);
      break;
    case 1:
      word[0] = static_cast<char>(word[0] - 32);
      break;
    default:
      break;
  }
  return word;
}

// Setting bit 0x20 makes A and a alike. It serves as a key for words made of ASCII letters, not
// for other text.
std::string Folded(std::string word) {
  for (char& c : word) c = static_cast<char>(c | 0x20);
  return word;
}

// A dictionary as NAME2.DAT holds one: distinct words, about one in twenty the case
// twin of an earlier word.
std::vector<NameRecord> RandomNames() {
  std::mt19937 rng(65535);
  std::vector<NameRecord> names(kTotal + 1);
  std::unordered_set<std::string> seen;
  for (std::int32_t k = 1; k <= kTotal; ++k) {
    std::string word;
    // The test of k comes first because there is no earlier word at k = 1 and the modulo below
    // would divide by zero.
    if (k > 1 && rng() % 20 == 0) {
      word = std::string(SpellingOf(names[1 + rng() % (k - 1)]));
      // Flipping the bit turns Mac into mac and back. The twin skips the seen set, where its
      // folded form already stands and would be refused.
      word[0] = static_cast<char>(word[0] ^ 0x20);
    } else {
      do {
        word = RandomWord(rng, 2, 5);
      } while (!seen.insert(Folded(word)).second);
    }
    SetSpelling(names[k], word);
    names[k].oldNumber = k;
    names[k].useCount = static_cast<std::int32_t>(rng() % 50);
  }
  return names;
}

// Many repeated words: a quarter of the table spread over a few hundred spellings.
std::vector<NameRecord> RepetitiveNames() {
  std::mt19937 rng(8500);
  std::vector<NameRecord> names(kTotal + 1);
  for (std::int32_t k = 1; k <= kTotal; ++k) {
    SetSpelling(names[k], (k % 4 == 0) ? RandomWord(rng, 1, 2) : RandomWord(rng, 2, 5));
    names[k].oldNumber = k;
  }
  return names;
}

struct Table {
  RecordArrayStore store;
  std::int16_t handle;

  explicit Table(RecordArrayOptions options = {}) : store(std::move(options)) {
    handle = store.CreateArray(PackedNameRecord{}, kExpandedMemory, kNameRecordSize, kTotal + 1);
  }
  void Load(const std::vector<NameRecord>& names) {
    for (std::int32_t k = 1; k <= kTotal; ++k) store.PutElement(handle, k, Pack(names[k]));
  }
};

void SortAlphabetically(benchmark::State& state, RecordArrayOptions options,
                        const std::vector<NameRecord>& names) {
  Table table(std::move(options));
  for (auto _ : state) {
    state.PauseTiming();
    // Sorting leaves the table in order, so the unsorted names are put back, untimed, before the
    // next pass; otherwise later passes would sort sorted input.
    table.Load(names);
    state.ResumeTiming();
    benchmark::DoNotOptimize(table.store.SortArray(table.handle, 1, kTotal, kSpellingKey, false));
  }
}

void BM_SortAlphabetically(benchmark::State& state) { SortAlphabetically(state, {}, RandomNames()); }
BENCHMARK(BM_SortAlphabetically)->Unit(benchmark::kMillisecond);

// Long runs of equal keys make the quicksort's partitions lopsided and deep.
void BM_SortAlphabeticallyRepetitive(benchmark::State& state) { SortAlphabetically(state, {}, RepetitiveNames()); }
BENCHMARK(BM_SortAlphabeticallyRepetitive)->Unit(benchmark::kMillisecond);

// The comb sort alone, as when the quicksort's stack cannot be had.
void BM_SortAlphabeticallyFallback(benchmark::State& state) {
  RecordArrayOptions options;
  // Refusing just the sort's work block leaves the table's own storage available, so the array is
  // still created.
  options.allocationHook = [](const StorageRequest& r) { return r.use != StorageUse::kSortWorkBlock; };
  SortAlphabetically(state, std::move(options), RandomNames());
}
BENCHMARK(BM_SortAlphabeticallyFallback)->Unit(benchmark::kMillisecond);

void BM_SortBackToOldNumbers(benchmark::State& state) {
  std::vector<NameRecord> names = RandomNames();
  Table table;
  table.Load(names);
  table.store.SortArray(table.handle, 1, kTotal, kSpellingKey, false);
  PackedNameRecord bytes{};
  // The sorted table is copied back into names, so Load restores alphabetical order before each
  // timed sort; oldNumber travels with its record.
  for (std::int32_t k = 1; k <= kTotal; ++k) {
    table.store.GetElement(table.handle, k, bytes);
    names[k] = Unpack(bytes);
  }
  for (auto _ : state) {
    state.PauseTiming();
    table.Load(names);
    state.ResumeTiming();
    benchmark::DoNotOptimize(table.store.SortArray(table.handle, 1, kTotal, kOldNumberKey, false));
  }
}
BENCHMARK(BM_SortBackToOldNumbers)->Unit(benchmark::kMillisecond);

// 20,000 lookups in the alphabetised table, about two in three for words it holds
// (in another case), the rest for words it lacks.
template <bool kSorted>
void FindNames(benchmark::State& state) {
  const std::vector<NameRecord> names = RandomNames();
  Table table;
  table.Load(names);
  table.store.SortArray(table.handle, 1, kTotal, kSpellingKey, false);
  // The seed is the same in both instantiations, so the sorted and the plain search get identical
  // probes.
  std::mt19937 rng(20000);
  std::vector<PackedNameRecord> probes;
  for (int q = 0; q < 20000; ++q) {
    NameRecord probe;
    if (q % 3 == 2) {
      // No syllable contains a q, so the added letter guarantees a miss; q = 2, 5, 8 and so on
      // make 6,666 such probes of 20,000.
      SetSpelling(probe, RandomWord(rng, 2, 4) + "q");
    } else {
      probe = names[1 + rng() % kTotal];
      probe.spelling[0] ^= 0x20;
    }
    probes.push_back(Pack(probe));
  }
  std::int64_t found = 0;
  for (auto _ : state) {
    for (const PackedNameRecord& probe : probes) {
      // kSorted is a compile-time constant, so the choice costs nothing per lookup. The sorted
      // search relies on the SortArray call above having used the same key.
      const std::int32_t at = kSorted ? table.store.FindElementSorted(table.handle, 1, kTotal, kSpellingKey, probe)
                                      : table.store.FindElement(table.handle, 1, kTotal, kSpellingKey, probe);
      found += at > 0;
    }
  }
  benchmark::DoNotOptimize(found);
  // A plain total with no rate flag: 10 iterations show 200,000.
  state.counters["lookups"] = benchmark::Counter(20000.0 * static_cast<double>(state.iterations()));
}

void BM_FindElement20000(benchmark::State& state) { FindNames<false>(state); }
void BM_FindElementSorted20000(benchmark::State& state) { FindNames<true>(state); }
BENCHMARK(BM_FindElement20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindElementSorted20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorkel
