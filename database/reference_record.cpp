#include "database/reference_record.h"

#include <initializer_list>
#include <utility>

namespace vorkel {

namespace {

// Compile-time guard on the layout tables: the name numbers, the mark, the value
// fields and the carried-over ranges (first, last column) together cover every column
// of the record exactly once. A mistyped column shows up as a gap or an overlap.
constexpr bool PartitionsRecord(const ReferenceRecordLayout& layout,
                                std::initializer_list<std::pair<int, int>> carriedOver) {
  std::array<int, kIndividualRecordLength + 2> uses{};
  auto cover = [&](int first, int last) {
    for (int c = first; c <= last; ++c) {
      if (c < 1 || c > layout.length) return false;
      ++uses[c];
    }
    return true;
  };
  bool inside = true;
  for (int column : layout.nameColumns) inside = cover(column, column + 1) && inside;
  inside = cover(layout.markColumn, layout.markColumn) && inside;
  for (ValueField field : layout.valueFields)
    inside = cover(field.column, field.column + field.width - 1) && inside;
  for (auto [first, last] : carriedOver) inside = cover(first, last) && inside;
  if (!inside) return false;
  for (int c = 1; c <= layout.length; ++c)
    if (uses[c] != 1) return false;
  return true;
}

static_assert(PartitionsRecord(kIndividualLayout, {{75, 92}}));
static_assert(PartitionsRecord(kMarriageLayout, {{1, 6}, {24, 27}}));

}  // namespace

}  // namespace vorkel
