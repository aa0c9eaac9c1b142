#pragma once
// The name table: every word of NAME2.DAT as a name record in one record array,
// element 0 the all-zero record and elements 1 to total the words. After loading,
// element k is name number k; after alphabetising, elements are in name order and
// their oldNumber tells where each word came from.

#include <cstdint>

#include "names/name_record.h"
#include "names/record_array.h"

namespace vorkel {

class NameTable {
 public:
  explicit NameTable(RecordArrayStore& store) : store_(store) {}

  // Creates the table of total + 1 all-zero elements, in expanded storage first and in
  // conventional storage when that fails. Answers the handle, or the negative code of
  // the second attempt.
  std::int16_t Create(std::int32_t total);

  std::int32_t Total() const { return total_; }
  std::int16_t Handle() const { return handle_; }
  RecordArrayStore& Store() { return store_; }

  NameRecord Get(std::int32_t index) const;
  void Put(std::int32_t index, const NameRecord& record);

  // One reference from a database file: adds 1 to the use count of name number n when
  // 1 <= n <= total; any other number is no name and changes nothing.
  void CountReference(std::uint32_t n);

  // The new number of old name number n: 0 above the total, and 0 for n = 0.
  std::int32_t NewNumberOf(std::uint32_t n) const;

  // Sorts elements 1 to total into the alphabetical order (the spelling, letters
  // without case). Answers the store's code.
  std::int16_t SortAlphabetically();

 private:
  RecordArrayStore& store_;
  std::int16_t handle_ = 0;
  std::int32_t total_ = 0;
};

}  // namespace vorkel
