#pragma once
// The layouts of the two files whose records refer to words of NAME2.DAT: individuals
// (INDIV2.DAT, 92 bytes) and marriages (MARR2.DAT, 28 bytes). Each layout lists the
// columns of its name-number fields, the column of its D mark and its value fields
// (the fields whose empty marker is cleared when the record is rewritten). Every other
// byte of a record is carried over unchanged.
//
// Readers go through the tables rather than fixed offsets, e.g.
//   for (int column : kIndividualLayout.nameColumns) Count(ReadNameNumber(record, column));

#include <array>
#include <span>
#include <string_view>

#include "database/records.h"

namespace vorkel {

// A value field: `width` bytes (3 or 4) starting at `column`.
struct ValueField {
  int column;
  int width;
};

struct ReferenceRecordLayout {
  int length;
  std::span<const int> nameColumns;  // first column of each 2-byte name number, in order
  int markColumn;                    // a capital D here takes the record out of use
  std::span<const ValueField> valueFields;
};

inline constexpr std::array<int, 24> kIndividualNameColumns{
    1, 3, 5, 7, 9, 16, 18, 20, 22, 28, 30, 32, 34, 40, 42, 44, 46, 52, 54, 56, 58, 63, 68, 73};
inline constexpr std::array<ValueField, 7> kIndividualValueFields{
    {{12, 4}, {24, 4}, {36, 4}, {48, 4}, {60, 3}, {65, 3}, {70, 3}}};

inline constexpr std::array<int, 5> kMarriageNameColumns{11, 13, 15, 17, 22};
inline constexpr std::array<ValueField, 2> kMarriageValueFields{{{7, 4}, {19, 3}}};

inline constexpr ReferenceRecordLayout kIndividualLayout{
    kIndividualRecordLength, kIndividualNameColumns, 11, kIndividualValueFields};
inline constexpr ReferenceRecordLayout kMarriageLayout{kMarriageRecordLength, kMarriageNameColumns,
                                                       28, kMarriageValueFields};

// The record carries the D mark: exactly the capital letter D in the layout's mark
// column (a lower-case d does not count). Such a record contributes no references and
// is copied byte for byte.
inline bool HasDMark(std::string_view record, const ReferenceRecordLayout& layout) {
  return record[layout.markColumn - 1] == 'D';
}

// The bytes of a value field within a record.
inline std::string_view ValueBytes(std::string_view record, ValueField field) {
  return record.substr(field.column - 1, field.width);
}

}  // namespace vorkel
