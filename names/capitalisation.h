#pragma once
// The fixed rule set that recapitalises every word as the name table is loaded.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vorkel {

// The capitalisation switches of the rules menu, in the menu's order (also the order of
// --rules' names first, mc, mac); all off, as the menu starts. Every function that
// recapitalises takes them as one value of this type.
struct CapitalisationRules {
  bool first = false;
  bool afterMc = false;
  bool afterMac = false;
};

// Recapitalises a word of code page 437 text. Trailing blanks are removed; the result
// otherwise keeps the length of the word. Only the letters A-Z and a-z change case.
//   first:    the first character of a word of three or more is made upper case
//   afterMc:  the third character of a word starting with Mc (any case)
//   afterMac: the fourth character of a word starting with Mac (any case)
std::string ApplyCapitalisation(std::string_view text, const CapitalisationRules& rules);

// The same on a word in place, without a copy: answers the length of the result, the
// word without its trailing blanks.
std::size_t Recapitalise(std::span<char> word, const CapitalisationRules& rules);

}  // namespace vorkel
