/*
 * Reads a record's spelling and decides, after cutting trailing blanks, whether it is NAME.
 */
#include "names/root_word.h"

#include "common/text_rules.h"

namespace vorkel {

bool IsRootSpelling(std::string_view spelling) {
  const std::string_view word = WithoutTrailingBlanks(spelling);
  constexpr std::string_view kRoot = "NAME";
  // Equal lengths keep kRoot[k] in range in the loop.
  if (word.size() != kRoot.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (UpperAscii(word[k]) != kRoot[k]) return false;
  }
  return true;
}

bool IsRootWord(const NameRecord& record) { return IsRootSpelling(SpellingOf(record)); }

}  // namespace vorkel
