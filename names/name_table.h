#pragma once
// The name table: every word of NAME2.DAT as a name record in one record array,
// element 0 the all-zero record and elements 1 to total the words. After loading,
// element k is name number k; after alphabetising, elements are in name order and
// their oldNumber tells where each word came from.

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "database/reference_record.h"

#include "names/name_record.h"
#include "names/record_array.h"

namespace vorkel {

class NameTable {
 public:
  explicit NameTable(RecordArrayStore& store) : store_(store) {}

  // Creates the table of total + 1 all-zero elements in whatever storage the store has
  // room in. Answers the handle, or the store's negative code.
  std::int16_t Create(std::int32_t total);

  std::int32_t Total() const { return total_; }
  std::int16_t Handle() const { return handle_; }
  RecordArrayStore& Store() { return store_; }
  const RecordArrayStore& Store() const { return store_; }

  // Where the record's members lie as in the element, the element is copied straight
  // into and out of the record.
  NameRecord Get(std::int32_t index) const {
    if constexpr (name_record_internal::kPackedAsInMemory) {
      NameRecord record;
      if (store_.GetElement(handle_, index, BytesOf(record)) != 0) record = NameRecord{};
      return record;
    }
    PackedNameRecord bytes;
    if (store_.GetElement(handle_, index, bytes) != 0) bytes.fill(0);
    return Unpack(bytes);
  }
  void Put(std::int32_t index, const NameRecord& record) {
    if constexpr (name_record_internal::kPackedAsInMemory) {
      store_.PutElement(handle_, index, BytesOf(record));
      return;
    }
    store_.PutElement(handle_, index, Pack(record));
  }

  // The passes that look at a field or two of every word read and write just those
  // bytes of the element. A failed read yields zeros; a failed write changes nothing.
  using Spelling = std::array<char, kNameSpellingLength>;
  Spelling GetSpelling(std::int32_t index) const {
    Spelling spelling{};
    if (store_.GetElementPart(handle_, index, kNameSpellingOffset, BytesOf(spelling)) != 0) spelling.fill(0);
    return spelling;
  }
  void PutSpelling(std::int32_t index, const Spelling& spelling) {
    store_.PutElementPart(handle_, index, kNameSpellingOffset, BytesOf(spelling));
  }
  // A 32-bit number field at `offset` (kNameUseCountOffset, kNameNewNumberOffset, ...).
  std::int32_t GetNumber(std::int32_t index, std::size_t offset) const {
    std::array<std::uint8_t, 4> bytes{};
    if (store_.GetElementPart(handle_, index, offset, bytes) != 0) return 0;
    return DecodeNumber(bytes);
  }
  void PutNumber(std::int32_t index, std::size_t offset, std::int32_t value) {
    store_.PutElementPart(handle_, index, offset, EncodeNumber(value));
  }
  // A number field as it lies in the bytes of an element, or of a run of one field
  // (GetElementsPart), and back.
  static std::int32_t NumberIn(const std::uint8_t* bytes) {
    std::array<std::uint8_t, 4> number;
    std::memcpy(number.data(), bytes, number.size());
    return DecodeNumber(number);
  }
  static void PutNumberIn(std::uint8_t* bytes, std::int32_t value) {
    const std::array<std::uint8_t, 4> number = EncodeNumber(value);
    std::memcpy(bytes, number.data(), number.size());
  }

  // One reference from a database file: adds 1 to the use count of name number n when
  // 1 <= n <= total; any other number is no name and changes nothing.
  void CountReference(std::uint32_t n);

  // A pass that counts many references (all those of one database file) counts them
  // with a ReferenceTally instead: the same result, far cheaper.

  // The new number of old name number n: 0 above the total, and 0 for n = 0.
  std::int32_t NewNumberOf(std::uint32_t n) const;

  // Sorts elements 1 to total into the alphabetical order (the spelling, letters
  // without case). Answers the store's code.
  std::int16_t SortAlphabetically();

 private:
  static std::span<std::uint8_t> BytesOf(Spelling& spelling) {
    return {reinterpret_cast<std::uint8_t*>(spelling.data()), spelling.size()};
  }
  static std::span<const std::uint8_t> BytesOf(const Spelling& spelling) {
    return {reinterpret_cast<const std::uint8_t*>(spelling.data()), spelling.size()};
  }
  // Little-endian, as the numbers lie in the element: one move on a little-endian host.
  static std::int32_t DecodeNumber(const std::array<std::uint8_t, 4>& bytes) {
    std::uint32_t value;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&value, bytes.data(), sizeof value);
    } else {
      value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
    }
    return static_cast<std::int32_t>(value);
  }
  static std::array<std::uint8_t, 4> EncodeNumber(std::int32_t number) {
    const auto value = static_cast<std::uint32_t>(number);
    std::array<std::uint8_t, 4> bytes;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(bytes.data(), &value, sizeof value);
    } else {
      for (int k = 0; k < 4; ++k) bytes[k] = static_cast<std::uint8_t>(value >> (8 * k));
    }
    return bytes;
  }
  static std::span<std::uint8_t> BytesOf(NameRecord& record) {
    return {reinterpret_cast<std::uint8_t*>(&record), kNameRecordSize};
  }
  static std::span<const std::uint8_t> BytesOf(const NameRecord& record) {
    return {reinterpret_cast<const std::uint8_t*>(&record), kNameRecordSize};
  }

  RecordArrayStore& store_;
  std::int16_t handle_ = 0;
  std::int32_t total_ = 0;
};

// The references of one pass over a file, counted as CountReference counts them: each
// name number n with 1 <= n <= total adds one to the use count of name n, any other
// number nothing. The counts are kept in a plain counter per name number (256 KB) while
// the file is read, and added to the table's use counts at the end, one element read
// and write per name referred to.
class ReferenceTally {
 public:
  explicit ReferenceTally(NameTable& table) : table_(table), counts_(kNameNumbers + kSpareCounters, 0) {}

  // The name-number fields of one record (at least Layout.length bytes), each counted as
  // one reference. Most fields of a record are empty (0): each field's empty value goes to a spare
  // counter of that field, never added to the table, instead of the one counter of
  // number 0, so that the increments of a record do not each wait for the one before.
  template <const ReferenceRecordLayout& Layout>
  void CountRecord(const char* record) {
    CountFields<Layout>(record, std::make_index_sequence<Layout.nameColumns.size()>{});
  }

  // Adds the counts to the table. Call once, when the pass is complete. With `order`,
  // element k holds name number order[k] (the table has been sorted meanwhile);
  // without, element n holds name number n.
  void AddToTable(std::span<const std::int32_t> order = {});
  // Takes over the counts of another tally of the same table (one counting other records
  // of the same pass), leaving it empty: AddToTable then adds both.
  void Absorb(ReferenceTally& other);

 private:
  template <const ReferenceRecordLayout& Layout, std::size_t... K>
  void CountFields(const char* record, std::index_sequence<K...>) {
    static_assert(sizeof...(K) <= kSpareCounters);
    (CountField(FieldAt(record + Layout.nameColumns[K] - 1), K), ...);
  }
  // A 16-bit name number, low byte first: one 16-bit load on a little-endian host.
  static std::uint16_t FieldAt(const char* field) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint16_t n;
      std::memcpy(&n, field, sizeof n);
      return n;
    }
    return ReadNameNumber(std::string_view(field, 2), 1);
  }
  void CountField(std::uint32_t n, std::size_t field) { ++counts_[n != 0 ? n : kNameNumbers + field]; }

  static constexpr std::size_t kNameNumbers = 65536;  // every value a 16-bit field holds
  static constexpr std::size_t kSpareCounters = 32;   // after them, one per field of a record
  NameTable& table_;
  std::vector<std::uint32_t> counts_;
};

}  // namespace vorkel
