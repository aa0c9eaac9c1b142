/*
 * Pins down the name-matching functions AmericanSoundex, DaitchMokotoff, EditDistance and
 * LikenessKey with fixed inputs and expected results. The two sound codings run through tables of
 * names and codes, then through short inputs that bring out single rules. EditDistance is held to
 * hand-picked pairs first, then to TableDistance, a slower reference in this file, on thousands of
 * generated pairs. The tests share no state and the generator starts from a constant, so a failure
 * shows up again on the next run.
 */
#include "names/spelling_likeness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vorkel {
namespace {

// Several rows hold one rule apiece. In Pfister the f shares P's code and is dropped, which leaves
// s, t, r as 236. In Ashcroft the h does not part s from c, so they give a single 2 and the code
// is A261. In Tymczak the vowel does part z from k, so 2 is written twice: T522.
TEST(SpellingLikenessTest, AmericanSoundexGivesThePublishedCodes) {
  const struct {
    const char* name;
    const char* code;
  } kPublished[] = {
      {"Robert", "R163"},   {"Rupert", "R163"},    {"Rubin", "R150"},     {"Tymczak", "T522"},
      {"Pfister", "P236"},  {"Honeyman", "H555"},  {"Ashcroft", "A261"},  {"Lee", "L000"},
      {"Gutierrez", "G362"}, {"Jackson", "J250"},  {"Campbell", "C514"},  {"Lloyd", "L300"},
      {"Washington", "W252"}, {"Tomzak", "T522"},  {"Roses", "R220"},     {"Carwruth", "C630"},
      {"Kuhne", "K500"},    {"Ebell", "E140"},     {"Ebelson", "E142"},   {"Schaefer", "S160"},
      {"Sherman", "S655"},  {"Wassermann", "W265"}, {"McDonnell", "M235"}, {"Peters", "P362"},
      {"Moskowitz", "M232"}, {"Moskovitz", "M213"}, {"Auerbach", "A612"},  {"Uhrbach", "U612"},
  };
  for (const auto& [name, code] : kPublished) EXPECT_EQ(AmericanSoundex(name), code) << name;
}

TEST(SpellingLikenessTest, SoundexTakesLettersOnlyWithAccentsAsTheirBaseLetters) {
  EXPECT_EQ(AmericanSoundex("o'brien"), "O165");
  EXPECT_EQ(AmericanSoundex("M\x81ller"), AmericanSoundex("Muller"));
  // A hyphen is skipped as if it were not there, and a name without letters yields an empty code
  // rather than padding zeros.
  EXPECT_EQ(AmericanSoundex("Smith-Jones"), AmericanSoundex("SmithJones"));
  EXPECT_EQ(AmericanSoundex("--"), "");
  EXPECT_EQ(AmericanSoundex(""), "");
}

TEST(SpellingLikenessTest, DaitchMokotoffGivesThePublishedCodes) {
  // A name can have several codes, and the vectors are compared in order, so the ascending order
  // of the codes is part of what is checked. Jackson has four because J is 1 or 4 and CK is 5 or
  // 45: 1-45-4-6 padded gives 145460, 1-5-4-6 gives 154600.
  const struct {
    const char* name;
    std::vector<std::string> codes;
  } kPublished[] = {
      {"Peters", {"734000", "739400"}},
      {"Peterson", {"734600", "739460"}},
      {"Moskowitz", {"645740"}},
      {"Moskovitz", {"645740"}},
      {"Auerbach", {"097400", "097500"}},
      {"Uhrbach", {"097400", "097500"}},
      {"Jackson", {"145460", "154600", "445460", "454600"}},
      // Spellings of one name that the coding brings together.
      {"Lipshitz", {"874400"}},
      {"Szlamawicz", {"486740"}},
      {"Shlamovitz", {"486740"}},
  };
  for (const auto& [name, codes] : kPublished) EXPECT_EQ(DaitchMokotoff(name), codes) << name;
}

TEST(SpellingLikenessTest, DaitchMokotoffCodesGroupsAtTheStartBeforeAVowelAndElsewhere) {
  // ST: 2 at the start, 43 elsewhere; AU: 0 at the start, 7 before a vowel.
  EXPECT_EQ(DaitchMokotoff("Stein"), std::vector<std::string>{"260000"});
  EXPECT_EQ(DaitchMokotoff("Best"), std::vector<std::string>{"743000"});
  EXPECT_EQ(DaitchMokotoff("Lauer"), std::vector<std::string>{"879000"});
  // Identical codes side by side are written once, unless a vowel parts them; MN is 66.
  EXPECT_EQ(DaitchMokotoff("Kass"), std::vector<std::string>{"540000"});
  // The vowel parts S from SS, so 4 appears twice here, while the SS of Kass gives one 4.
  EXPECT_EQ(DaitchMokotoff("Sasse"), std::vector<std::string>{"440000"});
  EXPECT_EQ(DaitchMokotoff("Amnon"), std::vector<std::string>{"066600"});
  EXPECT_EQ(DaitchMokotoff("M\x81ller"), DaitchMokotoff("Muller"));
  EXPECT_TRUE(DaitchMokotoff("'-").empty());
}

TEST(SpellingLikenessTest, EditDistanceCountsInsertDropChangeAndSwapOfNeighbours) {
  const struct {
    const char* a;
    const char* b;
    // The pair abc and ca is 3 because a swapped pair may not be edited again; swapping a and c
    // after dropping b would otherwise make it 2.
    int distance;  // with a limit of 2: 3 stands for any distance above it
  } kCases[] = {
      {"johnson", "johnson", 0}, {"johnson", "jonhson", 1}, {"johnson", "johnsonn", 1},
      {"johnson", "jhnson", 1},  {"johnson", "jahnson", 1}, {"smith", "smyth", 1},
      {"ab", "ba", 1},           {"abc", "ca", 3},          {"catherine", "katharine", 2},
      {"johnson", "jonsen", 2},  {"", "ab", 2},             {"", "abc", 3},
      {"abcdefgh", "hgfedcba", 3}, {"williams", "wiliams", 1}, {"anderson", "andersen", 1},
  };
  for (const auto& [a, b, distance] : kCases) {
    EXPECT_EQ(EditDistance(a, b, 2), distance) << a << " / " << b;
    // The distance must not depend on the order of the arguments.
    EXPECT_EQ(EditDistance(b, a, 2), distance) << b << " / " << a;
  }
  EXPECT_EQ(EditDistance("kitten", "sitting", 5), 3);
  EXPECT_EQ(EditDistance(std::string(40, 'a'), std::string(39, 'a') + "b", 2), 1);
}

// The distance by the table of all prefixes, as the textbooks give it.
int TableDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i)
    for (std::size_t j = 0; j <= b.size(); ++j) {
      // Against an empty prefix the distance is the length of the other one, all inserts or all
      // drops.
      if (i == 0 || j == 0) {
        d[i][j] = static_cast<int>(i + j);
        continue;
      }
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap builds on the prefixes before both letters, so nothing can come between them later.
      // For ab and ba this is d[0][0] + 1 = 1, against 2 for two changes. The bounds on i and j
      // must be tested first, as they keep the indexes from running below zero.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

TEST(SpellingLikenessTest, EditDistanceAgreesWithTheTableOfPrefixes) {
  // Texts of few letters, so that swaps and repeats are frequent; short ones and ones
  // past 64 characters, which take the other way of counting.
  std::uint32_t state = 12345;
  // The comma operator stores the new state first and then returns 15 of its upper bits, since the
  // low bits of such a generator repeat quickly. Unsigned overflow wraps, which the sequence
  // relies on.
  const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
  for (int round = 0; round < 3000; ++round) {
    // Every tenth round takes 60 to 69 letters, on both sides of 64; the others take 0 to 11, so
    // empty texts occur too.
    const std::size_t length = round % 10 == 0 ? 60 + next() % 10 : next() % 12;
    std::string a, b;
    for (std::size_t i = 0; i < length; ++i) a += static_cast<char>('a' + next() % 3);
    b = a;
    for (int edits = static_cast<int>(next() % 4); edits > 0; --edits) {
      // An empty b must not reach the modulo, which would divide by zero; position 0 still lets an
      // insert work.
      const std::size_t at = b.empty() ? 0 : next() % b.size();
      switch (next() % 4) {
        case 0: b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>('a' + next() % 3)); break;
        case 1: if (!b.empty()) b.erase(at, 1); break;
        case 2: if (!b.empty()) b[at] = static_cast<char>('a' + next() % 3); break;
        default: if (at + 1 < b.size()) std::swap(b[at], b[at + 1]); break;
      }
    }
    const int expected = TableDistance(a, b);
    // With at most 69 letters and three inserts no distance can reach 80, so this limit never cuts
    // the result short; the limit of 2 below turns anything larger into 3.
    ASSERT_EQ(EditDistance(a, b, 80), expected) << a << " / " << b;
    ASSERT_EQ(EditDistance(a, b, 2), std::min(expected, 3)) << a << " / " << b;
  }
}

TEST(SpellingLikenessTest, LikenessKeyKeepsLettersAndDigitsInSmallLetters) {
  EXPECT_EQ(LikenessKey("O'Brien"), "obrien");
  EXPECT_EQ(LikenessKey("O BRIEN"), "obrien");
  EXPECT_EQ(LikenessKey("Smith-Jones 2"), "smithjones2");
  // Capital accented letters become their small forms and keep the accent, unlike in the sound
  // codes, where they count as base letters.
  EXPECT_EQ(LikenessKey("M\x9A" "LLER"), "m\x81ller");
  EXPECT_EQ(LikenessKey("\x90" "lise"), "\x82lise");
}

}  // namespace
}  // namespace vorkel
