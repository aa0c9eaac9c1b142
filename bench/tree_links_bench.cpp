// The name tree steps of the rebuild at the largest table the database allows: 65,535
// words in old-number order, half of them unused, dropped, alphabetised and linked.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "names/name_record.h"
#include "names/name_table.h"
#include "names/record_array.h"
#include "rebuild/drop_unused.h"
#include "rebuild/kept_sort.h"
#include "load/run_progress.h"
#include "rebuild/root_placement.h"
#include "rebuild/tree_links.h"

namespace vorkel {
namespace {

constexpr std::int32_t kTotal = 65535;

std::string RandomWord(std::mt19937& rng) {
  static const char* const kSyllables[] = {"mac", "mc",  "an", "der", "son", "ber", "ing", "ton", "ley", "ma",
                                           "ri",  "el",  "o",  "sch", "mid", "wa",  "ker", "jo",  "ste", "van",
                                           "de",  "la",  "ro", "se",  "li",  "ne",  "ka",  "th",  "y",   "bro"};
  std::string word;
  for (int parts = 2 + static_cast<int>(rng() % 4); parts > 0; --parts) word += kSyllables[rng() % std::size(kSyllables)];
  if (rng() % 2) word[0] = static_cast<char>(word[0] - 32);
  return word;
}

// The table as the renumbering leaves it: old-number order, every other word (at
// random) unused, the used ones numbered from 2, the root word somewhere in the middle.
std::vector<NameRecord> RenumberedNames() {
  std::mt19937 rng(65535);
  std::vector<NameRecord> names(kTotal + 1);
  std::int32_t next = 2;
  for (std::int32_t k = 1; k <= kTotal; ++k) {
    NameRecord& name = names[k];
    name.oldNumber = k;
    if (k == kTotal / 3) {
      SetSpelling(name, "NAME");
      name.useCount = 1;
      name.newNumber = 1;
    } else {
      SetSpelling(name, RandomWord(rng));
      name.useCount = (rng() % 2) ? 1 + static_cast<std::int32_t>(rng() % 40) : 0;
      name.newNumber = name.useCount > 0 ? next++ : 0;
    }
  }
  return names;
}

struct Fixture {
  RecordArrayStore store;
  NameTable table{store};
  SilentProgress progress;
  std::vector<NameRecord> names = RenumberedNames();

  Fixture() { table.Create(kTotal); }
  void Load() {
    for (std::int32_t k = 1; k <= kTotal; ++k) table.Put(k, names[k]);
  }
};

void BM_DropSortAndLink(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Load();
    state.ResumeTiming();
    std::int32_t kept = DropUnusedNames(f.table, kTotal);
    SortKeptNames(f.table, kept, f.progress);
    const RootPlacement root = PlaceRootWord(f.table, kTotal, kept);
    LinkTree(f.table, root.rootIndex, kept);
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_DropSortAndLink)->Unit(benchmark::kMillisecond);

void BM_DropUnusedNames(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Load();
    state.ResumeTiming();
    benchmark::DoNotOptimize(DropUnusedNames(f.table, kTotal));
  }
}
BENCHMARK(BM_DropUnusedNames)->Unit(benchmark::kMillisecond);

// Dropping by one shift of the rest of the table per unused word, for comparison.
void BM_DropByOneShiftPerWord(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Load();
    state.ResumeTiming();
    std::int32_t kept = kTotal;
    const std::int32_t lastFlag = f.table.Get(kTotal).useCount <= 0 ? 1 : 0;
    for (std::int32_t i = kTotal - 1; i >= 1; --i) {
      if (f.table.Get(i).useCount <= 0) {
        f.store.RemoveElements(f.table.Handle(), i, kept, 1);
        --kept;
      }
    }
    benchmark::DoNotOptimize(kept - lastFlag);
  }
}
BENCHMARK(BM_DropByOneShiftPerWord)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortKeptNames(benchmark::State& state) {
  Fixture f;
  f.Load();
  const std::int32_t kept = DropUnusedNames(f.table, kTotal);
  std::vector<NameRecord> dropped;
  for (std::int32_t k = 1; k <= kept; ++k) dropped.push_back(f.table.Get(k));
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t k = 1; k <= kept; ++k) f.table.Put(k, dropped[k - 1]);
    state.ResumeTiming();
    SortKeptNames(f.table, kept, f.progress);
  }
  state.counters["kept"] = kept;
}
BENCHMARK(BM_SortKeptNames)->Unit(benchmark::kMillisecond);

// n words kept in the order that costs halving gaps most: the larger half on the odd
// positions, the smaller half on the even ones. When the gaps are even (n = 32,768, say)
// no pass but the last moves a word, and the last one moves each a long way.
void BM_SortKeptNamesInterleaved(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Fixture f;
  std::vector<NameRecord> interleaved(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t rank = (k % 2 == 0) ? (n + 1) / 2 + k / 2 : k / 2;
    std::string word = "W";
    word += std::to_string(100000 + rank);
    SetSpelling(interleaved[k], word);
    interleaved[k].useCount = 1;
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t k = 1; k <= n; ++k) f.table.Put(k, interleaved[k - 1]);
    state.ResumeTiming();
    SortKeptNames(f.table, n, f.progress);
  }
}
BENCHMARK(BM_SortKeptNamesInterleaved)->Unit(benchmark::kMillisecond)->Arg(65535)->Arg(49152)->Arg(32768);

void BM_LinkTree(benchmark::State& state) {
  Fixture f;
  f.Load();
  std::int32_t kept = DropUnusedNames(f.table, kTotal);
  SortKeptNames(f.table, kept, f.progress);
  const RootPlacement root = PlaceRootWord(f.table, kTotal, kept);
  std::vector<NameRecord> sorted;
  for (std::int32_t k = 1; k <= kept; ++k) sorted.push_back(f.table.Get(k));
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t k = 1; k <= kept; ++k) f.table.Put(k, sorted[k - 1]);
    state.ResumeTiming();
    LinkTree(f.table, root.rootIndex, kept);
  }
}
BENCHMARK(BM_LinkTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorkel
