#pragma once
// One entry of NAME2.DAT (21 bytes): the left link in columns 1-2, the word in the
// 17 columns 3-19, the right link in columns 20-21. The links are name numbers of the
// roots of the left and right subtrees of the file's binary search tree, 0 for none.
// (A word as the name table holds it in memory is a NameRecord, names/name_record.h.)

#include <cstdint>
#include <span>
#include <string_view>

#include "database/records.h"

namespace vorkel {

inline constexpr int kNameLeftLinkColumn = 1;
inline constexpr int kNameWordColumn = 3;
inline constexpr int kNameWordWidth = 17;
inline constexpr int kNameRightLinkColumn = 20;

// The longest spelling a written entry carries: column 19 always stays NUL.
inline constexpr int kWrittenSpellingWidth = 16;

// The word of a name entry: the 17 word columns up to (not including) the first NUL
// byte, or all 17 when there is none. Bytes after the first NUL are ignored. The view
// points into `record`, which must hold at least 21 bytes.
std::string_view ReadNameWord(std::string_view record);

inline std::uint16_t ReadLeftLink(std::string_view record) {
  return ReadNameNumber(record, kNameLeftLinkColumn);
}
inline std::uint16_t ReadRightLink(std::string_view record) {
  return ReadNameNumber(record, kNameRightLinkColumn);
}

// Fills a 21-byte record as a new name file carries it: the two links, and the
// spelling with its trailing blanks removed and cut to 16 characters, followed by NUL
// bytes to the end of the word field.
void WriteNameEntry(std::span<char> record, std::int32_t leftLink, std::string_view spelling,
                    std::int32_t rightLink);

}  // namespace vorkel
