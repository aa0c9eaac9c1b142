#include "names/capitalisation.h"

#include <array>
#include <cstddef>

namespace vorkel {
namespace {

// A character after one of these starts a new part of the word. The order is the
// order of the scans; it has no effect on the result because none of them is a letter.
constexpr std::string_view kSeparators = " ,()?[].-/<>*#_{}@\"";

struct SpecialWord {
  std::string_view upper;
  std::string_view replacement;
};
constexpr std::array<SpecialWord, 3> kSpecialWords{{
    {" OF ", " of "},
    {" OR ", " or "},
    {" AND ", " and "},
}};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Uppered(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = Upper(c);
  return result;
}

}  // namespace

std::string ApplyCapitalisation(std::string_view text, bool capitaliseFirst, bool capitaliseAfterMac,
                                bool capitaliseAfterMc) {
  std::size_t length = text.find_last_not_of(' ');
  length = (length == std::string_view::npos) ? 0 : length + 1;
  std::string word(text.substr(0, length));

  // One- and two-character words (initials, JR, de) keep their case here.
  if (length > 2) {
    if (capitaliseFirst) word[0] = Upper(word[0]);
    for (std::size_t i = 1; i < length; ++i) word[i] = Lower(word[i]);
  }

  for (char separator : kSeparators) {
    for (std::size_t i = 0; i + 1 < length; ++i) {
      if (word[i] == separator) word[i + 1] = Upper(word[i + 1]);
    }
  }

  // Only the first occurrence of each joining word goes back to lower case.
  for (const SpecialWord& special : kSpecialWords) {
    std::size_t at = Uppered(word).find(special.upper);
    if (at != std::string::npos) word.replace(at, special.replacement.size(), special.replacement);
  }

  if (length > 2 && capitaliseAfterMc && Upper(word[0]) == 'M' && Upper(word[1]) == 'C') {
    word[2] = Upper(word[2]);
  }
  if (length > 3 && capitaliseAfterMac && Upper(word[0]) == 'M' && Upper(word[1]) == 'A' &&
      Upper(word[2]) == 'C') {
    word[3] = Upper(word[3]);
  }
  return word;
}

}  // namespace vorkel
