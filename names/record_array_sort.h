#pragma once
// The record-array sort: a quicksort with an explicit stack of bounded capacity, and a
// comb sort that takes over when the stack cannot be had or would overflow. The order
// it leaves equal keys in is part of the program's behaviour (it decides which of two
// case twins the user sees first), so both follow fixed steps exactly.

#include <cstddef>
#include <cstdint>
#include <span>

#include "names/record_array_key.h"

namespace vorkel::record_array_internal {

// Stack entries the quicksort may use for the range first..last: a quarter of the
// range, but never fewer than 520.
std::int32_t QuickSortStackCapacity(std::int32_t first, std::int32_t last);

// Sorts elements first..last (first < last) of the elementSize-byte elements at data.
// stack holds capacity + 1 entries for the quicksort (entry 0 unused); when it is
// empty the comb sort runs alone.
void SortElements(std::uint8_t* data, std::size_t elementSize, std::int32_t first, std::int32_t last,
                  const ResolvedKey& key, bool descending, std::span<std::int32_t> stack);

}  // namespace vorkel::record_array_internal
