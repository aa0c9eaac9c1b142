#pragma once
// The name-number fields of a whole record at once, with the layout's columns as
// constants: the passes over the individuals and marriages files (hundreds of thousands
// of records, 24 fields each) read and write every field without a loop over a column
// table.
//
//   WithReferenceLayout(layout, [&]<const ReferenceRecordLayout& L>() {
//     std::array<std::uint16_t, NameFieldCount<L>> numbers;
//     ReadNameNumbers<L>(record, numbers);
//     ...
//   });

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "database/reference_record.h"

namespace vorkel {

template <const ReferenceRecordLayout& Layout>
inline constexpr std::size_t NameFieldCount = Layout.nameColumns.size();

template <const ReferenceRecordLayout& Layout>
using NameNumbers = std::array<std::uint16_t, NameFieldCount<Layout>>;

namespace reference_fields_internal {

// Low byte first, whatever the host: one 16-bit move on a little-endian one.
inline std::uint16_t Load(const char* field) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t n;
    std::memcpy(&n, field, 2);
    return n;
  }
  return static_cast<std::uint16_t>(static_cast<unsigned char>(field[0]) |
                                    static_cast<unsigned char>(field[1]) << 8);
}

inline void Store(char* field, std::uint16_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(field, &n, 2);
    return;
  }
  field[0] = static_cast<char>(n & 0xFF);
  field[1] = static_cast<char>(n >> 8);
}

template <const ReferenceRecordLayout& Layout, std::size_t... K>
void Read(const char* record, NameNumbers<Layout>& numbers, std::index_sequence<K...>) {
  ((numbers[K] = Load(record + Layout.nameColumns[K] - 1)), ...);
}

template <const ReferenceRecordLayout& Layout, std::size_t... K>
void Write(char* record, const NameNumbers<Layout>& numbers, std::index_sequence<K...>) {
  (Store(record + Layout.nameColumns[K] - 1, numbers[K]), ...);
}

}  // namespace reference_fields_internal

// The name numbers of a record (at least Layout.length bytes), in column order.
template <const ReferenceRecordLayout& Layout>
void ReadNameNumbers(const char* record, NameNumbers<Layout>& numbers) {
  reference_fields_internal::Read<Layout>(record, numbers, std::make_index_sequence<NameFieldCount<Layout>>{});
}

// Stores the name numbers into a record's fields, in column order.
template <const ReferenceRecordLayout& Layout>
void WriteNameNumbers(char* record, const NameNumbers<Layout>& numbers) {
  reference_fields_internal::Write<Layout>(record, numbers, std::make_index_sequence<NameFieldCount<Layout>>{});
}

// Calls visit.template operator()<L>() with L the layout object itself (individuals or
// marriages), so that the fields of `layout` are known when the pass is compiled.
template <class Visit>
decltype(auto) WithReferenceLayout(const ReferenceRecordLayout& layout, Visit&& visit) {
  if (layout.length == kIndividualLayout.length) return visit.template operator()<kIndividualLayout>();
  return visit.template operator()<kMarriageLayout>();
}

}  // namespace vorkel
