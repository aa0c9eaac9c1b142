/*
 * Creates and sorts the table of words and brings reference counts into it. A ReferenceTally
 * gathers its counts apart from the table, may absorb the counts of others, and is then added in
 * one walk down the elements. The table can be sorted between counting and adding, provided the
 * order is handed to AddToTable.
 */
#include "names/name_table.h"

#include <algorithm>

namespace vorkel {

std::int16_t NameTable::Create(std::int32_t total) {
  const PackedNameRecord zero{};
  const std::int16_t handle = store_.CreateArrayAnywhere(zero, kNameRecordSize, total + 1);
  if (handle > 0) {
    // Handle and total change together and only on success, so a failed call leaves both as they
    // were.
    handle_ = handle;
    total_ = total;
  }
  return handle;
}

void NameTable::CountReference(std::uint32_t n) {
  if (n < 1 || n > static_cast<std::uint32_t>(total_)) return;
  const auto index = static_cast<std::int32_t>(n);
  PutNumber(index, kNameUseCountOffset, GetNumber(index, kNameUseCountOffset) + 1);
}

void ReferenceTally::AddToTable(std::span<const std::int32_t> order) {
  const auto total = static_cast<std::uint32_t>(table_.Total());
  // Down the table in runs of elements, the use counts of each run read and written
  // back at once, each word's count looked up by its name number.
  constexpr std::int32_t kRun = 1024;
  std::array<std::uint8_t, kRun * 4> useCounts;
  RecordArrayStore& store = table_.Store();
  const std::size_t elements = order.empty() ? kNameNumbers : order.size();
  // Entry 0 of the order stands for element 0, which is skipped, so an order of 501 entries
  // reaches element 500 at most. A total of 3000 without an order gives the runs 1-1024, 1025-2048
  // and 2049-3000.
  const auto last = static_cast<std::int32_t>(std::min<std::size_t>(total, elements - 1));
  for (std::int32_t first = 1; first <= last; first += kRun) {
    const std::int32_t run = std::min(kRun, last - first + 1);
    const std::span<std::uint8_t> parts(useCounts.data(), static_cast<std::size_t>(run) * 4);
    if (store.GetElementsPart(table_.Handle(), first, kNameUseCountOffset, 4, parts) != 0) continue;
    bool added = false;
    for (std::int32_t j = 0; j < run; ++j) {
      const std::int32_t k = first + j;
      const auto n = static_cast<std::uint32_t>(order.empty() ? k : order[static_cast<std::size_t>(k)]);
      if (n < 1 || n > total || n >= kNameNumbers || counts_[n] == 0) continue;
      std::uint8_t* field = parts.data() + 4 * j;
      NameTable::PutNumberIn(field, static_cast<std::int32_t>(static_cast<std::uint32_t>(NameTable::NumberIn(field)) +
                                                              counts_[n]));
      // Cleared once added, so a name number that occurs twice in the order is not counted twice.
      counts_[n] = 0;
      added = true;
    }
    if (added) store.PutElementsPart(table_.Handle(), first, kNameUseCountOffset, 4, parts);
  }
}

void ReferenceTally::Absorb(ReferenceTally& other) {
  for (std::size_t n = 0; n < counts_.size(); ++n) {
    counts_[n] += other.counts_[n];
    other.counts_[n] = 0;
  }
}

std::int32_t NameTable::NewNumberOf(std::uint32_t n) const {
  // For n = 0 the read below goes to element 0, whose new number is 0 as created.
  if (n > static_cast<std::uint32_t>(total_)) return 0;
  return GetNumber(static_cast<std::int32_t>(n), kNameNewNumberOffset);
}

std::int16_t NameTable::SortAlphabetically() {
  // The range starts at 1 to keep the all-zero record in place as element 0.
  return store_.SortArray(handle_, 1, total_, kSpellingKey, false);
}

}  // namespace vorkel
