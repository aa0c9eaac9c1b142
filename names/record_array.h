#pragma once
// The record array store: arrays of fixed-size elements, created once and kept for the
// whole run, reached only through the operations of RecordArrayStore. Every operation
// answers a result code: 0, a positive handle or index, or a negative failure code.
//
// Two kinds of storage are offered. Expanded storage is laid out in 16 KB pages,
// conventional storage in 64 KB pages inside one block counted in 16-byte units; both
// are held in ordinary memory here, but each array reports the layout (elements per
// page, units, bytes) that its kind implies.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace vorkel {

namespace record_array_internal {
struct ResolvedKey;
}  // namespace record_array_internal

inline constexpr std::int16_t kExpandedMemory = -1;
inline constexpr std::int16_t kConventionalMemory = 1;

inline constexpr std::int16_t kFloatKey = 1;
inline constexpr std::int16_t kTextKey = 2;
inline constexpr std::int16_t kIntegerKey = 0;  // any type other than 1 and 2

// Which key of an element to sort or search on.
struct RecordKey {
  // 1-based byte position of the key in the element; 0 is taken as 1.
  std::int32_t position = 0;
  // Key length in bytes. 0 means: text to the end of the element, numbers the whole
  // element. Numbers accept 2, 4, 8 (integer) or 4, 8 (floating).
  std::int32_t length = 0;
  // 2 text, 1 floating (IEEE, little-endian), anything else signed little-endian integer.
  std::int16_t type = kTextKey;
  // Text only: false takes each of A-Z as its lower-case letter; true compares bytes.
  bool caseExact = false;
};

// What the store obtains storage for, as shown to the allocation hook.
enum class StorageUse {
  kExpandedPages,      // the pages of a new expanded array
  kConventionalBlock,  // the block of a new conventional array
  kSortWorkBlock,      // the explicit stack of one sort, given back when it ends
};

struct StorageRequest {
  StorageUse use;
  std::uint64_t bytes;
};

struct RecordArrayOptions {
  // false: there is no expanded memory, and every expanded CreateArray answers -1.
  bool expandedMemory = true;
  // Bytes each kind can hand out over the run (arrays are never given back; sort work
  // blocks come out of conventional memory and go back when the sort ends).
  std::uint64_t expandedBytes = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t conventionalBytes = std::numeric_limits<std::uint64_t>::max();
  // Asked before any storage is obtained; answering false refuses it. A refused array
  // answers -1; a refused sort work block makes that sort use its fallback.
  std::function<bool(const StorageRequest&)> allocationHook;
};

// The layout of one array, as ArrayInfo reports it.
struct ArrayLayout {
  std::int16_t kind = 0;          // 1 conventional, -1 expanded
  std::uint16_t storage = 0;      // identifies the storage: block or expanded-memory handle
  std::int32_t count = 0;         // n, the element count
  std::uint32_t perPage = 0;      // p, elements per page
  std::uint16_t elementSize = 0;  // s
  std::uint32_t units = 0;        // 16-byte units (conventional) or 16 KB pages (expanded)
  std::uint64_t bytes = 0;        // units * 16 or units * 16384
};

namespace record_array_internal {

// Copies one element of `size` bytes. Elements are small and their size is known only at
// run time: up to 64 bytes they are moved in pieces of 16, 8, 4, 2 and 1 bytes that
// do not overlap, without the call and the size dispatch of a general copy. A caller
// that reads the fields of a copied element right away then reads each from a single
// earlier move.
inline void CopyElementBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
  if (size > 64) {
    std::memcpy(to, from, size);
    return;
  }
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) std::memcpy(to + at, from + at, 16);
  if (size & 8) {
    std::memcpy(to + at, from + at, 8);
    at += 8;
  }
  if (size & 4) {
    std::memcpy(to + at, from + at, 4);
    at += 4;
  }
  if (size & 2) {
    std::memcpy(to + at, from + at, 2);
    at += 2;
  }
  if (size & 1) to[at] = from[at];
}

}  // namespace record_array_internal

class RecordArrayStore {
 public:
  static constexpr int kSlotCount = 9;

  explicit RecordArrayStore(RecordArrayOptions options = {});
  ~RecordArrayStore();
  RecordArrayStore(const RecordArrayStore&) = delete;
  RecordArrayStore& operator=(const RecordArrayStore&) = delete;

  // Creates an array of count elements of elementSize bytes, each a copy of the first
  // elementSize bytes of templateRecord, in expanded (kind < 0) or conventional
  // (kind > 0) storage. Answers the handle (slot * 256 + 256 - slot) or
  //   -1 no storage (none of that kind, refused, or elementSize * count of 4 GiB or more)
  //   -2 elementSize 0 or above the kind's limit (16,384 / 32,768), kind 0, count below 1,
  //      or a template shorter than elementSize
  //   -4 all nine slots in use.
  std::int16_t CreateArray(std::span<const std::uint8_t> templateRecord, std::int16_t kind,
                           std::uint16_t elementSize, std::int32_t count);
  // The same, in expanded storage first and in conventional storage when that fails;
  // answers the handle or the second attempt's negative code.
  std::int16_t CreateArrayAnywhere(std::span<const std::uint8_t> templateRecord, std::uint16_t elementSize,
                                   std::int32_t count);

  // Copies element index into record (at least elementSize bytes). -1 not a handle or
  // record too short, -2 index not below n (every negative index); record unchanged then.
  // (Inline: the passes over the name table read and write elements by the million.)
  std::int16_t GetElement(std::int16_t handle, std::int32_t index, std::span<std::uint8_t> record) const {
    const Array* array = Find(handle);
    if (array == nullptr || record.size() < array->elementSize) return -1;
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(array->count)) return -2;
    record_array_internal::CopyElementBytes(record.data(), array->At(index), array->elementSize);
    return 0;
  }

  // Copies record (at least elementSize bytes) into element index. Codes as GetElement;
  // the array is unchanged on failure.
  std::int16_t PutElement(std::int16_t handle, std::int32_t index, std::span<const std::uint8_t> record) {
    Array* array = Find(handle);
    if (array == nullptr || record.size() < array->elementSize) return -1;
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(array->count)) return -2;
    record_array_internal::CopyElementBytes(array->At(index), record.data(), array->elementSize);
    return 0;
  }

  // GetElement and PutElement for part of an element: the part.size() bytes from byte
  // `offset` of element index (the passes over the name table that need only a field or
  // two). Codes as GetElement; -1 also when the part does not lie inside the element.
  std::int16_t GetElementPart(std::int16_t handle, std::int32_t index, std::size_t offset,
                              std::span<std::uint8_t> part) const {
    const Array* array = Find(handle);
    if (array == nullptr || offset > array->elementSize || part.size() > array->elementSize - offset) return -1;
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(array->count)) return -2;
    record_array_internal::CopyElementBytes(part.data(), array->At(index) + offset, part.size());
    return 0;
  }
  std::int16_t PutElementPart(std::int16_t handle, std::int32_t index, std::size_t offset,
                              std::span<const std::uint8_t> part) {
    Array* array = Find(handle);
    if (array == nullptr || offset > array->elementSize || part.size() > array->elementSize - offset) return -1;
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(array->count)) return -2;
    record_array_internal::CopyElementBytes(array->At(index) + offset, part.data(), part.size());
    return 0;
  }

  // The same part of each of a run of elements at once: parts.size() / width elements
  // from element first, the `width` bytes from byte `offset` of each, packed one after
  // the other in parts (a whole element when offset is 0 and width the element size).
  // Codes as GetElementPart; -1 also for a width of 0 or a parts size that is not a
  // multiple of it, -2 when the run does not lie inside the array. Nothing is copied on
  // failure.
  std::int16_t GetElementsPart(std::int16_t handle, std::int32_t first, std::size_t offset, std::size_t width,
                               std::span<std::uint8_t> parts) const;
  std::int16_t PutElementsPart(std::int16_t handle, std::int32_t first, std::size_t offset, std::size_t width,
                               std::span<const std::uint8_t> parts);

  // Copies count elements from element `from` on to element `to` on, as one move (the
  // two runs may overlap). 0 done (also for count 0), -1 not a handle, -2 a run not
  // inside the array.
  std::int16_t MoveElements(std::int16_t handle, std::int32_t from, std::int32_t to, std::int32_t count);

  // Sorts elements first to last in place by key, ascending or descending. A negative
  // first is taken as 0, a last of n or more as n - 1. Equal keys end in the order the
  // store's quicksort (or its comb-sort fallback) leaves them; the sort is not stable.
  // 0 done, -1 not a handle or unsuitable key, -4 last < first.
  std::int16_t SortArray(std::int16_t handle, std::int32_t first, std::int32_t last, const RecordKey& key,
                         bool descending);

  // The lowest index from first to last whose key equals the key at the same place in
  // keyRecord (laid out like an element). Range adjusted as in SortArray.
  // -1 not a handle, unsuitable key or keyRecord too short to hold the key; -2 nothing
  // matched, and always when first = last; -4 last < first.
  std::int32_t FindElement(std::int16_t handle, std::int32_t first, std::int32_t last, const RecordKey& key,
                           std::span<const std::uint8_t> keyRecord) const;

  // FindElement by binary search, with the same results, for a range that is sorted
  // ascending by exactly this key and case rule (as SortArray leaves it). On an unsorted
  // range the answer is unspecified.
  std::int32_t FindElementSorted(std::int16_t handle, std::int32_t first, std::int32_t last,
                                 const RecordKey& key, std::span<const std::uint8_t> keyRecord) const;

  // Removes count elements at first by moving elements first + count to last down onto
  // them; elements at the end of the range keep their old contents and n is unchanged.
  // At most last - first elements are removed. 0 done (also for count 0), -1 not a
  // handle, -4 last < first or nothing can be removed.
  std::int16_t RemoveElements(std::int16_t handle, std::int32_t first, std::int32_t last, std::uint16_t count);

  // Fills layout with the array's figures. 0, or -1 when handle names no array.
  std::int16_t ArrayInfo(std::int16_t handle, ArrayLayout& layout) const;

 private:
  static constexpr int SlotOfHandle(std::int16_t handle) {
    // Handle = slot * 256 + (256 - slot): its two bytes add up to 256. Answers the slot
    // (1 to 9), or 0 when the value is no handle.
    const auto value = static_cast<std::uint16_t>(handle);
    const int high = value >> 8;
    const int low = value & 0xFF;
    if ((high + low) % 256 != 0) return 0;
    if (high < 1 || high > kSlotCount) return 0;
    return high;
  }

  struct Array {
    std::int16_t kind;
    std::uint16_t storage;
    std::uint16_t elementSize;
    std::int32_t count;
    std::uint32_t perPage;
    std::uint32_t units;
    std::vector<std::uint8_t> elements;  // count * elementSize bytes, element i at i * elementSize

    std::uint8_t* At(std::int64_t index) { return elements.data() + static_cast<std::size_t>(index) * elementSize; }
    const std::uint8_t* At(std::int64_t index) const {
      return elements.data() + static_cast<std::size_t>(index) * elementSize;
    }
    std::uint64_t StorageBytes() const;
    // Whether elements first to first + n - 1 lie inside the array.
    bool HoldsRun(std::int64_t first, std::int64_t n) const { return first >= 0 && n >= 0 && first + n <= count; }
    // Clamps first and last to the array (a negative first becomes 0, a last beyond
    // the array becomes its last index); answers -4 when no element is left, else 0.
    std::int16_t AdjustRange(std::int32_t& first, std::int32_t& last) const {
      if (first < 0) first = 0;
      if (last >= count) last = count - 1;
      return (last < first) ? -4 : 0;
    }
  };

  const Array* Find(std::int16_t handle) const {
    const int slot = SlotOfHandle(handle);
    return (slot == 0) ? nullptr : slots_[slot - 1].get();
  }
  Array* Find(std::int16_t handle) {
    const int slot = SlotOfHandle(handle);
    return (slot == 0) ? nullptr : slots_[slot - 1].get();
  }
  // The checks both searches make before comparing: 0 when the search can go on (with
  // the array, the key and the adjusted range), else the code to answer.
  std::int32_t PrepareSearch(std::int16_t handle, std::int32_t& first, std::int32_t& last, const RecordKey& key,
                             std::span<const std::uint8_t> keyRecord, const Array*& array,
                             record_array_internal::ResolvedKey& resolved) const;
  bool Obtain(StorageUse use, std::uint64_t bytes);
  void GiveBack(StorageUse use, std::uint64_t bytes);

  RecordArrayOptions options_;
  std::uint64_t expandedLeft_;
  std::uint64_t conventionalLeft_;
  std::uint16_t storageIssued_[2] = {0, 0};
  std::unique_ptr<Array> slots_[kSlotCount];
};

}  // namespace vorkel
