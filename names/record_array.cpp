/*
 * Keeps arrays of fixed-size records in ordinary memory while accounting for them as expanded
 * pages or conventional blocks of limited size. CreateArray charges the storage to one of two
 * budgets, fills a slot and answers a handle, by which the other operations find the array again.
 * Sorting and searching first resolve the key against the element size and check the range, then
 * run with a comparator suited to the key. Failures come back as negative codes, whose meaning
 * differs between operations; searches answer an element index, which may be 0.
 */
#include "names/record_array.h"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "names/record_array_key.h"
#include "names/record_array_sort.h"

namespace vorkel {

using record_array_internal::ResolvedKey;
using record_array_internal::ResolveKey;
using record_array_internal::WithComparator;

namespace {

constexpr std::uint32_t kExpandedPageBytes = 16384;
constexpr std::uint32_t kConventionalPageBytes = 65536;
// Equal to the page size, so an expanded page holds at least one element and perPage is never 0.
constexpr std::uint16_t kLargestExpandedElement = 16384;
constexpr std::uint16_t kLargestConventionalElement = 32768;
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;

// The high byte is the slot and the low byte is 256 less the slot: slot 1 gives 511, slot 2 gives
// 766.
std::int16_t HandleOfSlot(int slot) { return static_cast<std::int16_t>(slot * 256 + (256 - slot)); }

}  // namespace

std::uint64_t RecordArrayStore::Array::StorageBytes() const {
  // A unit is a page of 16384 bytes in expanded memory and 16 bytes in conventional memory. The
  // multiplication is done in 64 bits so that it cannot wrap.
  return std::uint64_t{units} * (kind < 0 ? kExpandedPageBytes : 16);
}

RecordArrayStore::RecordArrayStore(RecordArrayOptions options)
    : options_(std::move(options)),
      expandedLeft_(options_.expandedBytes),
      conventionalLeft_(options_.conventionalBytes) {}

RecordArrayStore::~RecordArrayStore() = default;

// Charges a request to its budget. The hook is asked only when the budget suffices, and a refusal
// by either leaves the budget untouched. Sort work blocks draw on the same budget as conventional
// arrays.
bool RecordArrayStore::Obtain(StorageUse use, std::uint64_t bytes) {
  std::uint64_t& left = (use == StorageUse::kExpandedPages) ? expandedLeft_ : conventionalLeft_;
  if (bytes > left) return false;
  if (options_.allocationHook && !options_.allocationHook(StorageRequest{use, bytes})) return false;
  left -= bytes;
  return true;
}

// Must be given the same use and byte count as the Obtain it undoes, or the budgets drift.
void RecordArrayStore::GiveBack(StorageUse use, std::uint64_t bytes) {
  std::uint64_t& left = (use == StorageUse::kExpandedPages) ? expandedLeft_ : conventionalLeft_;
  left += bytes;
}

std::int16_t RecordArrayStore::CreateArrayAnywhere(std::span<const std::uint8_t> templateRecord,
                                                  std::uint16_t elementSize, std::int32_t count) {
  // When both attempts fail, the caller sees the code of the conventional one.
  const std::int16_t handle = CreateArray(templateRecord, kExpandedMemory, elementSize, count);
  if (handle >= 0) return handle;
  return CreateArray(templateRecord, kConventionalMemory, elementSize, count);
}

std::int16_t RecordArrayStore::CreateArray(std::span<const std::uint8_t> templateRecord, std::int16_t kind,
                                           std::uint16_t elementSize, std::int32_t count) {
  int slot = 0;
  // Takes the lowest free slot. It is filled only at the very end, so a failure on the way leaves
  // it free.
  for (int k = 1; k <= kSlotCount && slot == 0; ++k) {
    if (!slots_[k - 1]) slot = k;
  }
  if (slot == 0) return -4;

  // The order of these tests decides which code a request with several faults gets. The count must
  // be known to be positive before it is cast to unsigned below, and the element size to be
  // nonzero before it divides a page.
  if (elementSize > kLargestConventionalElement || count < 1) return -2;
  if (std::uint64_t{elementSize} * static_cast<std::uint64_t>(count) >= kFourGiB) return -1;
  if (kind == 0 || elementSize == 0 || templateRecord.size() < elementSize) return -2;

  auto array = std::make_unique<Array>();
  array->elementSize = elementSize;
  array->count = count;
  StorageUse use;
  std::uint64_t obtainedBytes;
  if (kind < 0) {
    if (elementSize > kLargestExpandedElement) return -2;
    array->kind = kExpandedMemory;
    array->perPage = kExpandedPageBytes / elementSize;
    // Rounds up to whole pages: elements of 38 bytes go 431 to a page, so 1000 of them take (1000
    // + 430) / 431 = 3 pages.
    array->units = static_cast<std::uint32_t>((std::uint64_t(count) + array->perPage - 1) / array->perPage);
    if (!options_.expandedMemory) return -1;
    use = StorageUse::kExpandedPages;
    obtainedBytes = array->StorageBytes();
  } else {
    array->kind = kConventionalMemory;
    // Elements never straddle a 64 KB page; one-byte elements leave the last byte free.
    array->perPage = (elementSize == 1) ? 65535 : kConventionalPageBytes / elementSize;
    const std::uint64_t fullPages = std::uint64_t(count) / array->perPage;
    const std::uint64_t tailBytes = (std::uint64_t(count) % array->perPage) * elementSize;
    // A full page is 4096 units of 16 bytes, and the rest is rounded up. For 2000 elements of 38
    // bytes, 1724 fill one page and 276 remain with 10488 bytes, or 656 units, making 4752.
    array->units = static_cast<std::uint32_t>(fullPages * 4096 + (tailBytes + 15) / 16);
    use = StorageUse::kConventionalBlock;
    obtainedBytes = array->StorageBytes() + 16;  // the block carries one further unit
  }
  if (!Obtain(use, obtainedBytes)) return -1;

  try {
    // The elements lie here without gaps; pages and units matter to the accounting and to
    // ArrayInfo, not to where an element is.
    array->elements.resize(std::size_t(count) * elementSize);
  } catch (const std::bad_alloc&) {
    // The budget was charged before the allocation, so it must be restored or the bytes would be
    // lost to later arrays.
    GiveBack(use, obtainedBytes);
    return -1;
  }
  // The elements start zeroed, which is the usual template.
  const auto templateBytes = templateRecord.first(elementSize);
  bool allZero = true;
  for (std::uint8_t byte : templateBytes) allZero = allZero && byte == 0;
  if (!allZero) {
    for (std::int64_t i = 0; i < count; ++i) std::memcpy(array->At(i), templateBytes.data(), elementSize);
  }

  const int kindIndex = (kind < 0) ? 0 : 1;
  // Storage numbers are counted separately for the two kinds, starting from the counter's next
  // value, and are used up only by arrays really created.
  array->storage = ++storageIssued_[kindIndex];
  slots_[slot - 1] = std::move(array);
  return HandleOfSlot(slot);
}

std::int16_t RecordArrayStore::SortArray(std::int16_t handle, std::int32_t first, std::int32_t last,
                                         const RecordKey& key, bool descending) {
  Array* array = Find(handle);
  if (array == nullptr) return -1;
  const std::optional<ResolvedKey> resolved = ResolveKey(key, array->elementSize);
  if (!resolved) return -1;
  if (array->AdjustRange(first, last) != 0) return -4;
  if (first == last) return 0;

  // The quicksort's stack comes from conventional memory; without it the comb sort
  // does the whole job.
  const std::int32_t capacity = record_array_internal::QuickSortStackCapacity(first, last);
  // Room for the stack entries of 4 bytes, rounded up to 16, plus 48 bytes: a capacity of 40 asks
  // for 13 units, or 208 bytes.
  const std::uint64_t workBytes = std::uint64_t((capacity + 15) / 4) * 16;
  std::vector<std::int32_t> stack;
  bool haveStack = Obtain(StorageUse::kSortWorkBlock, workBytes);
  if (haveStack) {
    try {
      stack.resize(std::size_t(capacity) + 1);
    } catch (const std::bad_alloc&) {
      // Falling back means returning the charge here and clearing the flag, so that it is not
      // returned again after the sort.
      GiveBack(StorageUse::kSortWorkBlock, workBytes);
      haveStack = false;
    }
  }
  // Without the work block the stack is passed empty, which tells the sort to do without the
  // quicksort.
  record_array_internal::SortElements(array->elements.data(), array->elementSize, first, last, *resolved,
                                      descending, stack);
  if (haveStack) GiveBack(StorageUse::kSortWorkBlock, workBytes);
  return 0;
}

// The checks shared by both searches. On 0, `array` and `resolved` are ready for use; on any other
// code the search must answer that code and not touch them.
std::int32_t RecordArrayStore::PrepareSearch(std::int16_t handle, std::int32_t& first, std::int32_t& last,
                                             const RecordKey& key, std::span<const std::uint8_t> keyRecord,
                                             const Array*& array, ResolvedKey& resolved) const {
  array = Find(handle);
  if (array == nullptr) return -1;
  const std::optional<ResolvedKey> checked = ResolveKey(key, array->elementSize);
  // The key record is read at the same offset as the elements, so it must reach to the end of the
  // key field, though not to the full element size.
  if (!checked || keyRecord.size() < checked->offset + checked->length) return -1;
  if (array->AdjustRange(first, last) != 0) return -4;
  // A range of one element is answered "not found" without looking at it.
  if (first == last) return -2;
  resolved = *checked;
  return 0;
}

std::int32_t RecordArrayStore::FindElement(std::int16_t handle, std::int32_t first, std::int32_t last,
                                           const RecordKey& key, std::span<const std::uint8_t> keyRecord) const {
  const Array* array = nullptr;
  ResolvedKey resolved{};
  if (const std::int32_t code = PrepareSearch(handle, first, last, key, keyRecord, array, resolved); code != 0)
    return code;

  // The comparator is chosen once, outside the loop, instead of for each element. With several
  // equal elements the lowest index wins.
  return WithComparator(resolved, false, [&](auto compare) -> std::int32_t {
    for (std::int32_t i = first; i <= last; ++i) {
      if (compare(array->At(i), keyRecord.data()) == 0) return i;
    }
    return -2;
  });
}

std::int32_t RecordArrayStore::FindElementSorted(std::int16_t handle, std::int32_t first, std::int32_t last,
                                                 const RecordKey& key,
                                                 std::span<const std::uint8_t> keyRecord) const {
  const Array* array = nullptr;
  ResolvedKey resolved{};
  if (const std::int32_t code = PrepareSearch(handle, first, last, key, keyRecord, array, resolved); code != 0)
    return code;

  // In a range sorted ascending by this key, the first equal element is the first one
  // not below the key.
  return WithComparator(resolved, false, [&](auto compare) -> std::int32_t {
    std::int64_t lo = first;
    // Computed in 64 bits, where the length of the range cannot overflow.
    std::int64_t remaining = std::int64_t{last} - first + 1;
    while (remaining > 0) {
      const std::int64_t step = remaining / 2;
      // Everything before `lo` is below the key. With equals at 3 and 4 in the range 1-7, element
      // 4 is not below and leaves 1-3, element 2 is below and moves `lo` to 3, and element 3 ends
      // the search there.
      if (compare(array->At(lo + step), keyRecord.data()) < 0) {
        lo += step + 1;
        remaining -= step + 1;
      } else {
        remaining = step;
      }
    }
    // When the whole range is below the key, `lo` is last + 1, so the bound is tested before the
    // element is read.
    if (lo <= last && compare(array->At(lo), keyRecord.data()) == 0) return static_cast<std::int32_t>(lo);
    return -2;
  });
}

// Closes the gap by moving the rest of the range down; the array's count does not change. Removing
// 3 from the range 1-10 moves elements 4-10 to 1-7 and leaves 8-10 with their old contents, and
// elements after `last` stay where they are.
std::int16_t RecordArrayStore::RemoveElements(std::int16_t handle, std::int32_t first, std::int32_t last,
                                              std::uint16_t count) {
  Array* array = Find(handle);
  if (array == nullptr) return -1;
  if (array->AdjustRange(first, last) != 0) return -4;
  std::int64_t removed = count;
  if (removed == 0) return 0;
  // The last element of the range always survives: at most last - first are removed.
  if (first + removed > last) removed = std::int64_t{last} - first;
  // Reached with 0 when the range is a single element, which cannot be removed.
  if (removed == 0) return -4;
  const std::int64_t moved = std::int64_t{last} - first - removed + 1;
  std::memmove(array->At(first), array->At(first + removed), static_cast<std::size_t>(moved) * array->elementSize);
  return 0;
}

namespace {

// The codes of GetElementsPart and PutElementsPart for a run of `bytes` / width parts
// from element `first`: 0 when it can be copied.
template <typename ArrayType>
std::int16_t CheckPartsRun(const ArrayType* array, std::int32_t first, std::size_t offset, std::size_t width,
                           std::size_t bytes) {
  // The width is compared with what is left after the offset, not added to it, so huge values
  // cannot wrap past the test. A width of 0 is turned away before it is used as a divisor.
  if (array == nullptr || width == 0 || offset > array->elementSize || width > array->elementSize - offset ||
      bytes % width != 0)
    return -1;
  return array->HoldsRun(first, static_cast<std::int64_t>(bytes / width)) ? 0 : -2;
}

}  // namespace

// Gathers one field of successive elements into a closely packed run; the size of `parts` decides
// how many elements are read.
std::int16_t RecordArrayStore::GetElementsPart(std::int16_t handle, std::int32_t first, std::size_t offset,
                                               std::size_t width, std::span<std::uint8_t> parts) const {
  const Array* array = Find(handle);
  if (const std::int16_t code = CheckPartsRun(array, first, offset, width, parts.size()); code != 0) return code;
  const std::size_t n = parts.size() / width;
  if (n == 0) return 0;
  const std::uint8_t* from = array->At(first) + offset;
  // A part as wide as the element can only have offset 0, so the run is contiguous and one copy
  // does it.
  if (width == array->elementSize) {
    std::memcpy(parts.data(), from, parts.size());
    return 0;
  }
  std::uint8_t* to = parts.data();
  for (std::size_t k = 0; k < n; ++k, from += array->elementSize, to += width)
    record_array_internal::CopyElementBytes(to, from, width);
  return 0;
}

// The reverse of GetElementsPart: spreads the packed parts over successive elements and leaves the
// bytes outside the field alone. Nothing is written unless the whole run fits.
std::int16_t RecordArrayStore::PutElementsPart(std::int16_t handle, std::int32_t first, std::size_t offset,
                                               std::size_t width, std::span<const std::uint8_t> parts) {
  Array* array = Find(handle);
  if (const std::int16_t code = CheckPartsRun(array, first, offset, width, parts.size()); code != 0) return code;
  const std::size_t n = parts.size() / width;
  if (n == 0) return 0;
  std::uint8_t* to = array->At(first) + offset;
  if (width == array->elementSize) {
    std::memcpy(to, parts.data(), parts.size());
    return 0;
  }
  const std::uint8_t* from = parts.data();
  for (std::size_t k = 0; k < n; ++k, to += array->elementSize, from += width)
    record_array_internal::CopyElementBytes(to, from, width);
  return 0;
}

std::int16_t RecordArrayStore::MoveElements(std::int16_t handle, std::int32_t from, std::int32_t to,
                                            std::int32_t count) {
  Array* array = Find(handle);
  if (array == nullptr) return -1;
  if (!array->HoldsRun(from, count) || !array->HoldsRun(to, count)) return -2;
  if (count == 0 || from == to) return 0;
  // The two runs may overlap, hence memmove. Source elements not covered by the target keep their
  // contents.
  std::memmove(array->At(to), array->At(from), static_cast<std::size_t>(count) * array->elementSize);
  return 0;
}

std::int16_t RecordArrayStore::ArrayInfo(std::int16_t handle, ArrayLayout& layout) const {
  const Array* array = Find(handle);
  if (array == nullptr) return -1;
  layout.kind = array->kind;
  layout.storage = array->storage;
  layout.count = array->count;
  layout.perPage = array->perPage;
  layout.elementSize = array->elementSize;
  layout.units = array->units;
  // Leaves out the further 16 bytes that a conventional block is charged when it is created.
  layout.bytes = array->StorageBytes();
  return 0;
}

}  // namespace vorkel
