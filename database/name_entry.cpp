/*
 * Takes the word out of a name record and fills such a record for writing; columns count from 1,
 * so the word starts at byte offset 2.
 */
#include "database/name_entry.h"

#include <algorithm>

#include "common/text_rules.h"

namespace vorkel {

std::string_view ReadNameWord(std::string_view record) {
  std::string_view field = record.substr(kNameWordColumn - 1, kNameWordWidth);
  return field.substr(0, field.find('\0'));
}

void WriteNameEntry(std::span<char> record, std::int32_t leftLink, std::string_view spelling,
                    std::int32_t rightLink) {
  // Cut first and trimmed second, so that a blank which the cut leaves at the end goes too.
  spelling = WithoutTrailingBlanks(spelling.substr(0, kWrittenSpellingWidth));

  WriteNameNumber(record, kNameLeftLinkColumn, leftLink);
  const auto word = record.subspan(kNameWordColumn - 1, kNameWordWidth);
  // Cleared first, so that a shorter spelling leaves no bytes of an earlier word in a reused
  // record.
  std::fill(word.begin(), word.end(), '\0');
  std::copy(spelling.begin(), spelling.end(), word.begin());
  WriteNameNumber(record, kNameRightLinkColumn, rightLink);
}

}  // namespace vorkel
