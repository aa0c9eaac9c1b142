/*
 * Converts name records to and from their packed bytes field by field, and fills and reads the
 * blank-padded spelling. Pack and Unpack copy the record in one piece where its memory layout
 * matches and come here only on other hosts, so both routes must give the same bytes. A changed
 * offset or width therefore has to be followed in both directions.
 */
#include "names/name_record.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "common/text_rules.h"

namespace vorkel {
namespace {

void PutLittleEndian(PackedNameRecord& bytes, std::size_t offset, std::uint32_t value, int width) {
  // Shifting makes the result independent of the host's byte order: 258 in four bytes becomes 2,
  // 1, 0, 0.
  for (int k = 0; k < width; ++k) bytes[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

std::uint32_t GetLittleEndian(std::span<const std::uint8_t, kNameRecordSize> bytes, std::size_t offset,
                              int width) {
  std::uint32_t value = 0;
  // Widened before the shift; a plain byte would be promoted to a signed int, where a high byte of
  // 128 or more reaches the sign bit.
  for (int k = 0; k < width; ++k) value |= std::uint32_t{bytes[offset + k]} << (8 * k);
  return value;
}

}  // namespace

namespace name_record_internal {

PackedNameRecord PackByFields(const NameRecord& record) {
  PackedNameRecord bytes{};
  std::copy(record.spelling.begin(), record.spelling.end(), bytes.begin() + kNameSpellingOffset);
  PutLittleEndian(bytes, kNameUseCountOffset, static_cast<std::uint32_t>(record.useCount), 4);
  PutLittleEndian(bytes, kNameOldNumberOffset, static_cast<std::uint32_t>(record.oldNumber), 4);
  PutLittleEndian(bytes, kNameLeftLinkOffset, static_cast<std::uint32_t>(record.leftLink), 4);
  PutLittleEndian(bytes, kNameRightLinkOffset, static_cast<std::uint32_t>(record.rightLink), 4);
  PutLittleEndian(bytes, kNameNewNumberOffset, static_cast<std::uint32_t>(record.newNumber), 4);
  PutLittleEndian(bytes, kNameEditMarkOffset, static_cast<std::uint16_t>(record.editMark), 2);
  return bytes;
}

NameRecord UnpackByFields(std::span<const std::uint8_t, kNameRecordSize> bytes) {
  NameRecord record;
  std::copy_n(bytes.begin() + kNameSpellingOffset, kNameSpellingLength, record.spelling.begin());
  record.useCount = static_cast<std::int32_t>(GetLittleEndian(bytes, kNameUseCountOffset, 4));
  record.oldNumber = static_cast<std::int32_t>(GetLittleEndian(bytes, kNameOldNumberOffset, 4));
  record.leftLink = static_cast<std::int32_t>(GetLittleEndian(bytes, kNameLeftLinkOffset, 4));
  record.rightLink = static_cast<std::int32_t>(GetLittleEndian(bytes, kNameRightLinkOffset, 4));
  record.newNumber = static_cast<std::int32_t>(GetLittleEndian(bytes, kNameNewNumberOffset, 4));
  // The narrowing restores the sign: -1 is stored as 255, 255, read as 65535 and becomes -1 again.
  record.editMark = static_cast<std::int16_t>(GetLittleEndian(bytes, kNameEditMarkOffset, 2));
  return record;
}

}  // namespace name_record_internal

void SetSpelling(NameRecord& record, std::string_view text) {
  // Blanks go in first, so a shorter word leaves nothing of the previous one behind.
  record.spelling.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), kNameSpellingLength), record.spelling.begin());
}

// The view points into the record, so it must not outlive it.
std::string_view SpellingOf(const NameRecord& record) {
  return {record.spelling.data(), record.spelling.size()};
}

std::string TrimmedSpelling(const NameRecord& record) { return std::string(WithoutTrailingBlanks(SpellingOf(record))); }

}  // namespace vorkel
