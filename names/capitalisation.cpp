#include "names/capitalisation.h"

#include <array>
#include <cstddef>
#include <string_view>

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

// The joining words put back in lower case: " of ", " or ", " and " (each the first one
// in the word, letters of any case). Each starts with a blank.
enum Joining : unsigned { kOf = 1, kOr = 2, kAnd = 4 };

// Lower-cases the joining word that starts with the blank at `at`, unless one of its
// kind was found before (in `found`), and notes it. Lower-casing the letters of one
// leaves every other word where it was, blank for blank, so the first of each kind is
// the same whichever kind is put back first.
void LowerJoiningWordAt(char* word, std::size_t length, std::size_t at, unsigned& found) {
  const std::size_t left = length - at;  // from the blank to the end
  if (left < 4) return;
  const char a = UpperAscii(word[at + 1]), b = UpperAscii(word[at + 2]), c = word[at + 3];
  if (a == 'O' && c == ' ') {
    if (b == 'F' && !(found & kOf)) {
      found |= kOf;
      word[at + 1] = 'o';
      word[at + 2] = 'f';
    } else if (b == 'R' && !(found & kOr)) {
      found |= kOr;
      word[at + 1] = 'o';
      word[at + 2] = 'r';
    }
  } else if (a == 'A' && b == 'N' && left >= 5 && UpperAscii(c) == 'D' && word[at + 4] == ' ' && !(found & kAnd)) {
    found |= kAnd;
    word[at + 1] = 'a';
    word[at + 2] = 'n';
    word[at + 3] = 'd';
  }
}

}  // namespace

std::size_t Recapitalise(std::span<char> word, const CapitalisationRules& rules) {
  std::size_t length = word.size();
  while (length > 0 && word[length - 1] == ' ') --length;
  char* const w = word.data();

  // One pass: the case of each letter after the first (one- and two-character words,
  // initials, JR, de, keep their case), then upper case after a character that starts a
  // new part. Those characters are no letters, so whether one starts a part is the same
  // before and after its own case is changed.
  bool blank = false;
  if (length > 2) {
    if (rules.first) w[0] = UpperAscii(w[0]);
    for (std::size_t i = 1; i < length; ++i) {
      const char before = w[i - 1];
      blank |= before == ' ';
      w[i] = kStartsPart[static_cast<unsigned char>(before)] ? UpperAscii(w[i]) : LowerAscii(w[i]);
    }
  } else if (length == 2 && kStartsPart[static_cast<unsigned char>(w[0])]) {
    w[1] = UpperAscii(w[1]);
  }

  // Only the first occurrence of each joining word goes back to lower case. A word of
  // one or two characters holds none; the last character's blank is of no concern (a
  // joining word ends in a blank after it).
  if (blank) {
    unsigned found = 0;
    for (std::size_t at = 0; at + 3 < length && found != (kOf | kOr | kAnd); ++at)
      if (w[at] == ' ') LowerJoiningWordAt(w, length, at, found);
  }

  if (length > 2 && rules.afterMc && UpperAscii(w[0]) == 'M' && UpperAscii(w[1]) == 'C') {
    w[2] = UpperAscii(w[2]);
  }
  if (length > 3 && rules.afterMac && UpperAscii(w[0]) == 'M' && UpperAscii(w[1]) == 'A' &&
      UpperAscii(w[2]) == 'C') {
    w[3] = UpperAscii(w[3]);
  }
  return length;
}

std::string ApplyCapitalisation(std::string_view text, const CapitalisationRules& rules) {
  std::string word(text);
  word.resize(Recapitalise(word, rules));
  return word;
}

}  // namespace vorkel
