#pragma once
// How alike two spellings are, for finding words that are one name written two ways: the
// letters a spelling is compared by, the edit distance between two of them, and the two
// phonetic codes genealogists index surnames by. Spellings are code page 437 text; the
// accented letters count as their base letters for the codes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorkel {

// The spelling as words are compared for likeness: a to z and the code page 437 letters
// in small letters, digits kept, blanks and punctuation left out ("O'Brien" and "O BRIEN"
// are both "obrien").
std::string LikenessKey(std::string_view cp437);

// The edit distance of two texts, counting a character inserted, dropped or changed, and
// two neighbours swapped, as one edit each (no character edited twice). Answers `limit`
// + 1 for any distance above `limit`, which keeps the work small.
int EditDistance(std::string_view a, std::string_view b, int limit);

// American Soundex as the National Archives publish it: the first letter, then three
// digits (b f p v 1; c g j k q s x z 2; d t 3; l 4; m n 5; r 6), letters of one code side
// by side or with only h or w between them coded once, the first letter's code included;
// vowels and y part them. "R163" for Robert; empty for a spelling without a letter.
std::string AmericanSoundex(std::string_view cp437);

// Daitch-Mokotoff Soundex as its authors publish it: six digits by the table of letters
// and letter groups, coded one way at the start of a name, another before a vowel and a
// third elsewhere; a group with two sounds (ch, ck, c, j, rs, rz) gives a code for each.
// The codes in ascending order, without repeats; empty for a spelling without a letter.
std::vector<std::string> DaitchMokotoff(std::string_view cp437);

}  // namespace vorkel
