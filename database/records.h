#pragma once
// The byte-level rules shared by the three database files NAME2.DAT, INDIV2.DAT and
// MARR2.DAT (and their .NEW and .OLD companions): fixed record lengths, the header
// count, and the 16-bit little-endian numbers that refer to words of NAME2.DAT.
//
// Records are handled as raw bytes: a record is a std::string_view of at least its
// length for reading, a std::span<char> for writing. Columns are counted from 1, as in
// the record tables of the individual, marriage and name files.

#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorkel {

inline constexpr int kNameRecordLength = 21;
inline constexpr int kIndividualRecordLength = 92;
inline constexpr int kMarriageRecordLength = 28;

// Every file's header record is read from its first 21 bytes, whatever the file's
// record length.
inline constexpr int kHeaderReadLength = 21;

// The largest count a header can spell in its ten count columns.
inline constexpr std::int64_t kMaxHeaderCount = 9'999'999'999;

// The highest name number a 16-bit field can hold.
inline constexpr int kMaxNameNumber = 65535;

// The entry count spelled by columns 2 to 11 of a header record. Blanks anywhere in
// the ten columns are ignored; the remaining characters must all be the digits 0 to 9.
// The count is "not a number" and reads as 0 when any of the ten columns holds
// something other than a digit or a blank (a sign, a letter, a NUL byte, ...), or
// when they hold no digit at all. A header shorter than 11 bytes is read as if the
// missing columns were blanks (the reader of the file reports the short file).
// ParseHeaderCount below tells these cases apart.
std::int64_t ReadHeaderCount(std::string_view header);

// What columns 2 to 11 of a header record hold.
enum class HeaderCountForm {
  kNumber,      // digits, with blanks anywhere among them
  kNoDigits,    // only blanks and NUL bytes (or nothing, in a header cut short)
  kNotANumber,  // any other byte: a sign, a letter, a NUL byte among digits, ...
};
struct HeaderCount {
  HeaderCountForm form = HeaderCountForm::kNoDigits;
  std::int64_t value = 0;  // the number for kNumber, else 0
};
// The count columns of a header classified, with the number they spell. A header
// shorter than 11 bytes is read as if the missing columns were blanks.
HeaderCount ParseHeaderCount(std::string_view header);

// The 21-byte header written for a new name file holding `count` entries: a blank,
// the count's digits left-aligned and padded with blanks to column 10, then " 0" and
// nine blanks. The count is limited to 0..999,999,999 (nine digits); values outside
// are clamped into that range.
std::string BuildNameFileHeader(std::int64_t count);

// The 2-byte field of a name number: first byte n mod 256, second byte n div 256.
// n must lie in 0..65535; only its low 16 bits are encoded.
std::array<char, 2> EncodeNameNumber(std::int32_t n);

// The 16-bit number stored low byte first at `column` (1-based) of a record:
// byte[column] + 256 * byte[column + 1]. The record must hold both bytes.
inline std::uint16_t ReadNameNumber(std::string_view record, int column) {
  const auto low = static_cast<unsigned char>(record[column - 1]);
  const auto high = static_cast<unsigned char>(record[column]);
  return static_cast<std::uint16_t>(low + 256 * high);
}

// Stores n (0..65535) at `column` of a record, low byte first.
inline void WriteNameNumber(std::span<char> record, int column, std::int32_t n) {
  record[column - 1] = static_cast<char>(n & 0xFF);
  record[column] = static_cast<char>((n >> 8) & 0xFF);
}

// A value field with its empty marker cleared: the 4 bytes 0,0,0,2 become 0,0,0,0 and
// the 3 bytes 0,0,2 become 0,0,0; every other 3- or 4-byte value is returned as it
// is. A field of any other length is answered with 4 zero bytes.
std::string ClearEmptyMarker(std::string_view value);

// ClearEmptyMarker on a 3- or 4-byte value field within a record, in place: the empty
// marker becomes zero bytes, every other value (and a field of another length) stays.
inline void ClearEmptyMarkerInPlace(std::span<char> value) {
  const std::size_t n = value.size();
  if (n != 3 && n != 4) return;
  // The bytes as one number, so that the test has no branch for each byte: a pass over
  // a large file meets markers and values in no predictable order. They are gathered in
  // registers: a narrower copy into a wider number in memory would make the processor
  // wait for the copy before it can read the number.
  const auto byte = [&value](std::size_t k) { return std::uint32_t{static_cast<unsigned char>(value[k])}; };
  std::uint32_t bytes = byte(0) | byte(1) << 8 | byte(2) << 16;
  if (n == 4) bytes |= byte(3) << 24;
  const std::uint32_t marker = std::uint32_t{2} << (8 * (n - 1));
  const auto keep = static_cast<unsigned char>(-static_cast<int>(bytes != marker));  // 0xFF or 0
  value[n - 1] = static_cast<char>(static_cast<unsigned char>(value[n - 1]) & keep);
}

}  // namespace vorkel
