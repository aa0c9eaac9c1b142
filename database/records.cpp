/*
 * Converts header counts, name numbers and value fields between record bytes and values, holding
 * no state. A count from 0 to 999,999,999 written by BuildNameFileHeader reads back unchanged
 * through ParseHeaderCount.
 */
#include "database/records.h"

#include <algorithm>
#include <charconv>

namespace vorkel {

namespace {

// Columns 2 to 11 of a header hold the count.
constexpr std::size_t kCountOffset = 1;
constexpr std::size_t kCountWidth = 10;

}  // namespace

HeaderCount ParseHeaderCount(std::string_view header) {
  std::int64_t value = 0;
  bool anyDigit = false, anyNul = false, anyOther = false;
  for (std::size_t i = kCountOffset; i < kCountOffset + kCountWidth && i < header.size(); ++i) {
    const char c = header[i];
    if (c == ' ') continue;
    if (c == '\0') {
      anyNul = true;
    } else if (c >= '0' && c <= '9') {
      // Ten columns give at most 9,999,999,999, so the value cannot overflow; skipped blanks let
      // "1 2" read as 12.
      value = value * 10 + (c - '0');
      anyDigit = true;
    } else {
      anyOther = true;
    }
  }
  if (anyOther || (anyDigit && anyNul)) return {HeaderCountForm::kNotANumber, 0};
  if (!anyDigit) return {HeaderCountForm::kNoDigits, 0};
  return {HeaderCountForm::kNumber, value};
}

std::int64_t ReadHeaderCount(std::string_view header) { return ParseHeaderCount(header).value; }

std::string BuildNameFileHeader(std::int64_t count) {
  count = std::clamp<std::int64_t>(count, 0, 999'999'999);
  // A blank, the digits from column 2, blanks to column 11, "0" in column 12, blanks.
  std::string header(kHeaderReadLength, ' ');
  // The end pointer leaves room for nine characters, just enough for the clamped maximum, so the
  // result needs no check and column 11 stays blank.
  std::to_chars(header.data() + kCountOffset, header.data() + kCountWidth, count);
  header[kCountOffset + kCountWidth] = '0';
  return header;
}

std::array<char, 2> EncodeNameNumber(std::int32_t n) {
  return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF)};
}

std::string ClearEmptyMarker(std::string_view value) {
  // The explicit length is needed because a view built from the literal alone would end at its
  // first NUL and be empty.
  static constexpr std::string_view kEmpty4{"\0\0\0\2", 4};
  static constexpr std::string_view kEmpty3{"\0\0\2", 3};
  if (value.size() == 4) return value == kEmpty4 ? std::string(4, '\0') : std::string(value);
  if (value.size() == 3) return value == kEmpty3 ? std::string(3, '\0') : std::string(value);
  return std::string(4, '\0');
}

}  // namespace vorkel
