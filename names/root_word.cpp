#include "names/root_word.h"

#include "common/text_rules.h"

namespace vorkel {

bool IsRootSpelling(std::string_view spelling) {
  const std::size_t end = spelling.find_last_not_of(' ');
  const std::string_view word = (end == std::string_view::npos) ? std::string_view{} : spelling.substr(0, end + 1);
  constexpr std::string_view kRoot = "NAME";
  if (word.size() != kRoot.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (UpperAscii(word[k]) != kRoot[k]) return false;
  }
  return true;
}

bool IsRootWord(const NameRecord& record) { return IsRootSpelling(SpellingOf(record)); }

}  // namespace vorkel
