#pragma once
// The second alphabetising: the kept words sorted for the new name tree.

#include <atomic>
#include <cstdint>
#include <future>
#include <optional>
#include <string_view>
#include <vector>

#include "names/name_table.h"
#include "load/run_progress.h"

namespace vorkel {

// The order of the tree: the two 16-character spellings with the letters a-z taken as
// capitals, compared byte by byte as unsigned values. Unlike the first alphabetising
// (letters as lower case), the six characters 91 to 96 ([ \ ] ^ _ `) sort after the
// letters here.
bool CapitalisedGreater(std::string_view a, std::string_view b);

// Sorts elements 1 to keptCount by CapitalisedGreater with a Shell sort of halving gaps
// (floor(n / 2), floor(n / 4), ..., 1), each pass an insertion by exchanges that stops
// at the first pair in order, and reports each pass to `progress` as it starts.
// Words whose capitalised spellings are equal end in the order these exact steps leave
// them, which decides what the new name file holds. Positions are 32-bit, so any kept
// count works. The words are read once and stand in the sort as numbers: the rank of
// the capitalised spelling among the words' spellings over the position the word was
// read from (or, when the memory for the ranks cannot be had, the spellings
// themselves); the sort makes the same comparisons (each run of exchanges done as one
// shift, which leaves every word in the same place), and each word is then moved to
// its place once. When no two capitalised spellings are equal the one sorted order is
// known from the ranks alone, and the passes are still reported.
void SortKeptNames(NameTable& table, std::int32_t keptCount, RunProgress& progress);

// SortKeptNames in its two halves, so that the first can be worked out ahead of time.
//
// A word's capitalised spelling as two numbers whose first byte is the most significant
// (comparing the pairs compares the spellings as CapitalisedGreater does).
struct KeptKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  bool operator>(const KeptKey& other) const { return high != other.high ? high > other.high : low > other.low; }
  bool SameSpelling(const KeptKey& other) const { return high == other.high && low == other.low; }
};
// Where the sort leaves each word: order[j] is the 0-based position of the word that
// ends at position j + 1.
using KeptOrder = std::vector<std::uint32_t>;

// The keys of elements 1 to count, in order (a key's position is its place in the list).
std::vector<KeptKey> ReadSortKeys(const NameTable& table, std::int32_t count);
// The keys of the words among elements 1 to total with a use count of 1 or more, in
// order, numbered from 0 as DropUnusedNames leaves them.
std::vector<KeptKey> ReadKeptKeys(const NameTable& table, std::int32_t total);
// The order SortKeptNames leaves words with these keys in (order[j] is the place in
// `keys` of the word that ends at position j + 1). Touches nothing but `keys`, so any
// thread may work it out. With `cancel` set meanwhile it may stop early and
// answer an empty order.
KeptOrder ExactKeptOrder(std::vector<KeptKey> keys, const std::atomic<bool>* cancel = nullptr);
// Reports the sort's passes to `progress`, as SortKeptNames does, and moves every word
// of elements 1 to order.size() to its place in `order`, each once.
void PlaceKeptNames(NameTable& table, const KeptOrder& order, RunProgress& progress);

// The order of the kept words worked out on a thread of its own while the rebuild
// writes INDIV2.NEW and MARR2.NEW: which words are kept is known once the new numbers
// are assigned, and neither rewrite changes the words.
class KeptOrderAhead {
 public:
  KeptOrderAhead() = default;
  // Asks the work to stop and waits for it.
  ~KeptOrderAhead();
  KeptOrderAhead(const KeptOrderAhead&) = delete;
  KeptOrderAhead& operator=(const KeptOrderAhead&) = delete;

  // Reads the keys of the words to be kept (ReadKeptKeys over the whole table) and
  // starts working out their order. Without a thread to be had, nothing is started.
  void Start(const NameTable& table);
  // The order, once worked out (a failure of the work, a lack of memory, is thrown
  // here), for `kept` words; nullopt when nothing was started or the words kept are
  // not those the keys were read for. Once only.
  std::optional<KeptOrder> Take(std::int32_t kept);

 private:
  std::atomic<bool> cancel_{false};  // declared before order_, which waits for the work
  std::future<KeptOrder> order_;
  std::int32_t count_ = 0;
};

}  // namespace vorkel
