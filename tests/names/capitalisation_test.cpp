#include "names/capitalisation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorkel {
namespace {

struct Case {
  std::string input;
  bool first;
  bool afterMac;
  bool afterMc;
  std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.input << "\" first=" << c.first << " mac=" << c.afterMac << " mc=" << c.afterMc;
}

class CapitalisationTest : public testing::TestWithParam<Case> {};

TEST_P(CapitalisationTest, Recapitalises) {
  const Case& c = GetParam();
  EXPECT_EQ(ApplyCapitalisation(c.input, {.first = c.first, .afterMc = c.afterMc, .afterMac = c.afterMac}), c.expected);
}

// Every worked example with all switches off and with all on.
const std::pair<const char*, std::pair<const char*, const char*>> kExamples[] = {
    {"SMITH", {"Smith", "Smith"}},
    {"smith", {"smith", "Smith"}},
    {"sMITH", {"smith", "Smith"}},
    {"MCDONALD", {"Mcdonald", "McDonald"}},
    {"mcdonald", {"mcdonald", "McDonald"}},
    {"MACARTHUR", {"Macarthur", "MacArthur"}},
    {"MACHADO", {"Machado", "MacHado"}},
    {"MACK", {"Mack", "MacK"}},
    {"MCX", {"Mcx", "McX"}},
    {"O'BRIEN", {"O'brien", "O'brien"}},
    {"SMITH-JONES", {"Smith-Jones", "Smith-Jones"}},
    {"(SMITH)", {"(Smith)", "(Smith)"}},
    {"ST. JOHN", {"St. John", "St. John"}},
    {"ISLE OF MAN", {"Isle of Man", "Isle of Man"}},
    {"X OF Y OF Z", {"X of Y Of Z", "X of Y Of Z"}},
    {"BROWN AND SONS", {"Brown and Sons", "Brown and Sons"}},
    {"van der berg", {"van Der Berg", "Van Der Berg"}},
    {"JR", {"JR", "JR"}},
    {"de", {"de", "de"}},
    {"1ST", {"1st", "1st"}},
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const auto& [input, results] : kExamples) {
    cases.push_back({input, false, false, false, results.first});
    cases.push_back({input, true, true, true, results.second});
  }
  const std::vector<Case> more = {
      // Single switches act alone.
      {"mcdonald", false, false, true, "mcDonald"},
      {"mcdonald", true, false, false, "Mcdonald"},
      {"MACARTHUR", false, true, false, "MacArthur"},
      {"macarthur", false, true, false, "macArthur"},
      {"MACARTHUR", false, false, true, "Macarthur"},
      {"MCDONALD", false, true, false, "Mcdonald"},
      // The apostrophe is no separator under any setting.
      {"O'BRIEN", false, true, false, "O'brien"},
      {"O'BRIEN", true, false, true, "O'brien"},
      // Two-letter words keep their case, but a separator still raises the next one.
      {"-a", false, false, false, "-A"},
      {"a.", true, true, true, "a."},
      {"mC", true, true, true, "mC"},
      // Blank words and trailing blanks.
      {"", true, true, true, ""},
      {"     ", true, true, true, ""},
      {"SMITH            ", false, false, false, "Smith"},
      // A joining word at the end lost its trailing blank and is not matched.
      {"ISLE OF", true, true, true, "Isle Of"},
      {"ROCK OR ROLL OR", true, true, true, "Rock or Roll Or"},
      // Leading blanks stay, so a joining word can stand at the very start.
      {" OF MAN", false, false, false, " of Man"},
      // Every separator, the double quote last, raises the letter after it.
      {"A,B(C)D?E[F]G.H-I/J<K>L*M#N_O{P}Q@R\"S", false, false, false, "A,B(C)D?E[F]G.H-I/J<K>L*M#N_O{P}Q@R\"S"},
      {"a,b(c)d?e[f]g.h-i/j<k>l*m#n_o{p}q@r\"s", false, false, false, "a,B(C)D?E[F]G.H-I/J<K>L*M#N_O{P}Q@R\"S"},
      // Accented letters of code page 437 never change.
      {"\x8E" "BERG", true, false, false, "\x8E" "berg"},
      {"M\x81LLER", true, false, false, "M\x81ller"},
      // Mac and Mc need enough letters after the prefix.
      {"MAC", true, true, true, "Mac"},
      {"MC", true, true, true, "MC"},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rules, CapitalisationTest, testing::ValuesIn(AllCases()));

// The rules written out step by step as they are stated: one scan per separator, in
// their order, and each joining word looked up in a capitalised copy of the word.
std::string StepByStep(std::string_view text, const CapitalisationRules& rules) {
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  std::size_t length = text.find_last_not_of(' ');
  length = length == std::string_view::npos ? 0 : length + 1;
  std::string word(text.substr(0, length));
  if (length > 2) {
    if (rules.first) word[0] = upper(word[0]);
    for (std::size_t i = 1; i < length; ++i) word[i] = lower(word[i]);
  }
  for (char separator : std::string_view(" ,()?[].-/<>*#_{}@\""))
    for (std::size_t i = 0; i + 1 < length; ++i)
      if (word[i] == separator) word[i + 1] = upper(word[i + 1]);
  for (const auto& [find, put] : {std::pair{" OF ", " of "}, {" OR ", " or "}, {" AND ", " and "}}) {
    std::string capitals = word;
    for (char& c : capitals) c = upper(c);
    const std::size_t at = capitals.find(find);
    if (at != std::string::npos) word.replace(at, std::string_view(put).size(), put);
  }
  if (length > 2 && rules.afterMc && upper(word[0]) == 'M' && upper(word[1]) == 'C') word[2] = upper(word[2]);
  if (length > 3 && rules.afterMac && upper(word[0]) == 'M' && upper(word[1]) == 'A' && upper(word[2]) == 'C')
    word[3] = upper(word[3]);
  return word;
}

TEST(Capitalisation, RandomWordsFollowTheRulesStepByStep) {
  const std::string_view alphabet = "aAcCmMoOfFrRnNdDz ,.-'(_\x81";
  std::uint64_t state = 12345;
  const auto next = [&](std::uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % n;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string word;
    const std::size_t length = next(18);
    for (std::size_t i = 0; i < length; ++i) word += alphabet[next(alphabet.size())];
    if (next(4) == 0) word.replace(next(word.size() + 1), 0, next(2) ? " of " : " AND ");
    const int flags = static_cast<int>(next(8));
    const CapitalisationRules rules{.first = (flags & 1) != 0, .afterMc = (flags & 4) != 0, .afterMac = (flags & 2) != 0};
    ASSERT_EQ(ApplyCapitalisation(word, rules), StepByStep(word, rules)) << '"' << word << '"' << flags;
    std::string inPlace = word;
    inPlace.resize(Recapitalise(inPlace, rules));
    ASSERT_EQ(inPlace, StepByStep(word, rules));
  }
}

// Words of any bytes with the rules' tricky pieces in them (joining words in any case,
// next to each other and at either end, Mc and Mac, separators and trailing blanks),
// and every word of one or two bytes.
TEST(Capitalisation, AnyBytesAndTrickyPiecesFollowTheRulesStepByStep) {
  const std::string_view pieces[] = {" of ", " OR ", " aNd ", " Of", "oR ", " AND", " ", "  ", "mc", "MAC", "Mc",
                                     "-", "(", "\"", "@", "o", "f", "d"};
  std::uint64_t state = 987654321;
  const auto next = [&](std::uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % n;
  };
  const auto check = [](const std::string& word, int flags) {
    const CapitalisationRules rules{.first = (flags & 1) != 0, .afterMc = (flags & 4) != 0, .afterMac = (flags & 2) != 0};
    std::string inPlace = word;
    inPlace.resize(Recapitalise(inPlace, rules));
    ASSERT_EQ(inPlace, StepByStep(word, rules)) << '"' << word << '"' << flags;
  };
  for (int k = 0; k < 100000; ++k) {
    std::string word;
    const std::size_t length = next(18);
    while (word.size() < length) {
      if (next(2))
        word += static_cast<char>(next(256));
      else
        word += pieces[next(std::size(pieces))];
    }
    word.resize(length);
    ASSERT_NO_FATAL_FAILURE(check(word, static_cast<int>(next(8))));
  }
  for (int a = 0; a < 256; ++a) {
    for (int flags : {0, 7}) {
      ASSERT_NO_FATAL_FAILURE(check(std::string(1, static_cast<char>(a)), flags));
      for (int b = 0; b < 256; ++b)
        ASSERT_NO_FATAL_FAILURE(check(std::string{static_cast<char>(a), static_cast<char>(b)}, flags));
    }
  }
}

}  // namespace
}  // namespace vorkel
