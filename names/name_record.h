#pragma once
// The name record: one word of the name table, exactly as it lies in a record-array
// element. The store sorts and searches on byte ranges of the packed form, so the
// layout below is fixed: spelling in bytes 0-15, then the numbers little-endian.
// (A word as NAME2.DAT holds it on disk is a name entry, database/name_entry.h.)

#include <array>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "names/record_array.h"

namespace vorkel {

inline constexpr std::size_t kNameRecordSize = 38;
inline constexpr std::size_t kNameSpellingLength = 16;

// 0-based byte offsets of the fields in the packed record.
inline constexpr std::size_t kNameSpellingOffset = 0;
inline constexpr std::size_t kNameUseCountOffset = 16;
inline constexpr std::size_t kNameOldNumberOffset = 20;
inline constexpr std::size_t kNameLeftLinkOffset = 24;
inline constexpr std::size_t kNameRightLinkOffset = 28;
inline constexpr std::size_t kNameNewNumberOffset = 32;
inline constexpr std::size_t kNameEditMarkOffset = 36;

// Store keys over packed name records: the spelling as the alphabetical order compares
// it (letters without case), and the old name number.
inline constexpr RecordKey kSpellingKey{1, static_cast<std::int32_t>(kNameSpellingLength), kTextKey, false};
inline constexpr RecordKey kOldNumberKey{static_cast<std::int32_t>(kNameOldNumberOffset) + 1, 4, kIntegerKey,
                                         false};

struct NameRecord {
  // The word in code page 437, padded on the right with blanks.
  std::array<char, kNameSpellingLength> spelling{};
  std::int32_t useCount = 0;
  std::int32_t oldNumber = 0;
  std::int32_t leftLink = 0;
  std::int32_t rightLink = 0;
  std::int32_t newNumber = 0;
  // 0 as loaded, 1 respelled, -1 slated for deletion or replacement.
  std::int16_t editMark = 0;

  bool operator==(const NameRecord&) const = default;
};

using PackedNameRecord = std::array<std::uint8_t, kNameRecordSize>;

namespace name_record_internal {
// On a little-endian host the record's members lie exactly as in the packed form, so
// packing and unpacking are one copy (inline: the table is read and written by the
// hundred thousand).
constexpr bool kPackedAsInMemory = std::endian::native == std::endian::little &&
                                   offsetof(NameRecord, spelling) == kNameSpellingOffset &&
                                   offsetof(NameRecord, useCount) == kNameUseCountOffset &&
                                   offsetof(NameRecord, oldNumber) == kNameOldNumberOffset &&
                                   offsetof(NameRecord, leftLink) == kNameLeftLinkOffset &&
                                   offsetof(NameRecord, rightLink) == kNameRightLinkOffset &&
                                   offsetof(NameRecord, newNumber) == kNameNewNumberOffset &&
                                   offsetof(NameRecord, editMark) == kNameEditMarkOffset &&
                                   sizeof(NameRecord) >= kNameRecordSize;
PackedNameRecord PackByFields(const NameRecord& record);
NameRecord UnpackByFields(std::span<const std::uint8_t, kNameRecordSize> bytes);
}  // namespace name_record_internal

inline PackedNameRecord Pack(const NameRecord& record) {
  if constexpr (name_record_internal::kPackedAsInMemory) {
    PackedNameRecord bytes;
    std::memcpy(bytes.data(), &record, kNameRecordSize);
    return bytes;
  }
  return name_record_internal::PackByFields(record);
}

inline NameRecord Unpack(std::span<const std::uint8_t, kNameRecordSize> bytes) {
  if constexpr (name_record_internal::kPackedAsInMemory) {
    NameRecord record;
    std::memcpy(static_cast<void*>(&record), bytes.data(), kNameRecordSize);  // trivially copyable
    return record;
  }
  return name_record_internal::UnpackByFields(bytes);
}

// Puts text into the spelling: cut to 16 characters or padded with blanks.
void SetSpelling(NameRecord& record, std::string_view text);

// The 16 characters of the spelling, blanks included.
std::string_view SpellingOf(const NameRecord& record);

// The spelling without its trailing blanks.
std::string TrimmedSpelling(const NameRecord& record);

}  // namespace vorkel
