#include "names/spelling_likeness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorkel {
namespace {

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
  EXPECT_EQ(AmericanSoundex("Smith-Jones"), AmericanSoundex("SmithJones"));
  EXPECT_EQ(AmericanSoundex("--"), "");
  EXPECT_EQ(AmericanSoundex(""), "");
}

TEST(SpellingLikenessTest, DaitchMokotoffGivesThePublishedCodes) {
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
  EXPECT_EQ(DaitchMokotoff("Sasse"), std::vector<std::string>{"440000"});
  EXPECT_EQ(DaitchMokotoff("Amnon"), std::vector<std::string>{"066600"});
  EXPECT_EQ(DaitchMokotoff("M\x81ller"), DaitchMokotoff("Muller"));
  EXPECT_TRUE(DaitchMokotoff("'-").empty());
}

TEST(SpellingLikenessTest, EditDistanceCountsInsertDropChangeAndSwapOfNeighbours) {
  const struct {
    const char* a;
    const char* b;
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
    EXPECT_EQ(EditDistance(b, a, 2), distance) << b << " / " << a;
  }
  EXPECT_EQ(EditDistance("kitten", "sitting", 5), 3);
  EXPECT_EQ(EditDistance(std::string(40, 'a'), std::string(39, 'a') + "b", 2), 1);
}

TEST(SpellingLikenessTest, LikenessKeyKeepsLettersAndDigitsInSmallLetters) {
  EXPECT_EQ(LikenessKey("O'Brien"), "obrien");
  EXPECT_EQ(LikenessKey("O BRIEN"), "obrien");
  EXPECT_EQ(LikenessKey("Smith-Jones 2"), "smithjones2");
  EXPECT_EQ(LikenessKey("M\x9A" "LLER"), "m\x81ller");
  EXPECT_EQ(LikenessKey("\x90" "lise"), "\x82lise");
}

}  // namespace
}  // namespace vorkel
