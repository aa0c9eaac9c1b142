#pragma once
// The fixed rule set that recapitalises every word as the name table is loaded.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vorkel {

// The capitalisation switches of the rules menu; all off, as the menu starts.
struct CapitalisationRules {
  bool first = false;
  bool afterMc = false;
  bool afterMac = false;
};

// Recapitalises a word of code page 437 text. Trailing blanks are removed; the result
// otherwise keeps the length of the word. Only the letters A-Z and a-z change case.
//   capitaliseFirst:    the first character of a word of three or more is made upper case
//   capitaliseAfterMac: the fourth character of a word starting with Mac (any case)
//   capitaliseAfterMc:  the third character of a word starting with Mc (any case)
std::string ApplyCapitalisation(std::string_view text, bool capitaliseFirst, bool capitaliseAfterMac,
                                bool capitaliseAfterMc);

// The same on a word in place, without a copy: answers the length of the result, the
// word without its trailing blanks.
std::size_t Recapitalise(std::span<char> word, bool capitaliseFirst, bool capitaliseAfterMac,
                         bool capitaliseAfterMc);

}  // namespace vorkel
