#include "names/capitalisation.h"

#include <array>
#include <cstddef>

#include "common/text_rules.h"

namespace vorkel {
namespace {

// A character after one of these starts a new part of the word: " ,()?[].-/<>*#_{}@\"".
// None of them is a letter, so capitalising after them in one pass gives what one scan
// per separator gives.
constexpr std::array<bool, 256> kStartsPart = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view(" ,()?[].-/<>*#_{}@\"")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

struct SpecialWord {
  std::string_view upper;
  std::string_view replacement;
};
constexpr std::array<SpecialWord, 3> kSpecialWords{{
    {" OF ", " of "},
    {" OR ", " or "},
    {" AND ", " and "},
}};

// The first place where the word, read in upper case, holds `upper`.
std::size_t FindUpper(std::string_view word, std::string_view upper) {
  for (std::size_t at = 0; at + upper.size() <= word.size(); ++at) {
    std::size_t k = 0;
    while (k < upper.size() && UpperAscii(word[at + k]) == upper[k]) ++k;
    if (k == upper.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t Recapitalise(std::span<char> word, const CapitalisationRules& rules) {
  std::size_t length = word.size();
  while (length > 0 && word[length - 1] == ' ') --length;

  // One- and two-character words (initials, JR, de) keep their case here.
  if (length > 2) {
    if (rules.first) word[0] = UpperAscii(word[0]);
    for (std::size_t i = 1; i < length; ++i) word[i] = LowerAscii(word[i]);
  }

  for (std::size_t i = 0; i + 1 < length; ++i)
    if (kStartsPart[static_cast<unsigned char>(word[i])]) word[i + 1] = UpperAscii(word[i + 1]);

  // Only the first occurrence of each joining word goes back to lower case. Each of
  // them starts with a blank, so a word without one holds none.
  const std::string_view text(word.data(), length);
  if (text.find(' ') != std::string_view::npos) {
    for (const SpecialWord& special : kSpecialWords) {
      const std::size_t at = FindUpper(text, special.upper);
      if (at != std::string_view::npos) special.replacement.copy(word.data() + at, special.replacement.size());
    }
  }

  if (length > 2 && rules.afterMc && UpperAscii(word[0]) == 'M' && UpperAscii(word[1]) == 'C') {
    word[2] = UpperAscii(word[2]);
  }
  if (length > 3 && rules.afterMac && UpperAscii(word[0]) == 'M' && UpperAscii(word[1]) == 'A' &&
      UpperAscii(word[2]) == 'C') {
    word[3] = UpperAscii(word[3]);
  }
  return length;
}

std::string ApplyCapitalisation(std::string_view text, const CapitalisationRules& rules) {
  std::string word(text);
  word.resize(Recapitalise(word, rules));
  return word;
}

}  // namespace vorkel
