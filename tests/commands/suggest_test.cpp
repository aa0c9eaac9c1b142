// vorkel --suggest: the merges of words alike in spelling or sound, as a file of edits
// that --apply takes as it stands and with every merge's # taken off.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/command_run.h"
#include "support/database_builder.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

// Words with their use counts; each use is an individual of its own.
std::string WriteWords(const TempDir& dir, const std::vector<std::pair<std::string, int>>& words) {
  DatabaseBuilder db;
  for (std::size_t k = 0; k < words.size(); ++k) {
    db.words.push_back(words[k].first);
    for (int use = 0; use < words[k].second; ++use)
      db.individuals.push_back(PersonWith({static_cast<std::uint16_t>(k + 1)}));
  }
  return db.WriteTo(dir);
}

// Misspellings planted beside common words, one of each likeness, and words that look
// alike but are not to be merged: two common names a letter apart, two names alike in
// sound but for their first letter, an unused word, the root word.
const std::vector<std::pair<std::string, int>> kPlanted = {
    {"NAME", 0},      {"Johnson", 9},   {"Jonhson", 1},   {"Williams", 8},  {"Wiliams", 2},
    {"Anderson", 7},  {"Andersom", 1},  {"Catherine", 9}, {"Katharine", 1}, {"Smith", 6},
    {"SMITH", 2},     {"Smith", 1},     {"O'Brien", 5},   {"O BRIEN", 1},   {"Ann", 8},
    {"Anne", 1},      {"Hall", 6},      {"Hill", 5},      {"Jonson", 0},    {"Name", 1},
    {"Bryce", 6},     {"Price", 1},
};

constexpr const char* kSuggested = R"(# Suggested merges for vorkel --apply FILE DIRECTORY: the lines that do not start with #.
# Words as vorkel --list shows them without --rules (apply without it too).
# Each group of words that look like one name goes into its most used word; the strongest
# evidence comes first. Words spelled exactly alike are merged as the file stands; take the
# # off any other merge to make it, or delete its line.

# spelled exactly alike: "Smith" (6 uses), "Smith" (1 use), "Smith" (2 uses)
merge 18 "Smith" 19 "Smith"
merge 20 "Smith" 19 "Smith"

# alike but for letter case, blanks or punctuation: "O'brien" (5 uses), "O Brien" (1 use)
# merge 15 "O Brien" 16 "O'brien"

# one edit apart: "Johnson" (9 uses), "Jonhson" (1 use)
# merge 10 "Jonhson" 9 "Johnson"

# one edit apart: "Anderson" (7 uses), "Andersom" (1 use)
# merge 1 "Andersom" 2 "Anderson"

# one edit apart: "Williams" (8 uses), "Wiliams" (2 uses)
# merge 21 "Wiliams" 22 "Williams"

# two edits apart: "Catherine" (9 uses), "Katharine" (1 use)
# merge 12 "Katharine" 6 "Catherine"

# alike in sound (Soundex A500) and at most two edits apart: "Ann" (8 uses), "Anne" (1 use)
# merge 4 "Anne" 3 "Ann"

# 7 groups, 8 merges (2 of them not commented out).
)";

// Hall and Hill, both common, are two names, and so are Bryce and Price; Jonson, unused,
// and Name, the root word's spelling, are in no group.
TEST(Suggest, FindsEachPlantedMisspellingStrongestEvidenceFirst) {
  TempDir dir;
  const std::string path = WriteWords(dir, kPlanted);
  const CommandResult suggested = RunProgram({"--suggest", path});
  EXPECT_EQ(suggested.status, 0);
  EXPECT_EQ(suggested.err, "");
  EXPECT_EQ(suggested.out, kSuggested);
  EXPECT_EQ(RunProgram({"--suggest", path}).out, kSuggested) << "the same every time";
}

TEST(Suggest, ApplyTakesTheFileAsItStandsAndWithEveryMergeTakenOff) {
  for (const bool uncomment : {false, true}) {
    TempDir dir;
    const std::string path = WriteWords(dir, kPlanted);
    std::string edits = RunProgram({"--suggest", path}).out;
    if (uncomment)
      for (std::size_t at; (at = edits.find("# merge ")) != std::string::npos;) edits.erase(at, 2);
    dir.Write("edits.txt", edits);
    const CommandResult applied = RunProgram({"--apply", dir.Path() + "edits.txt", path});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.err.substr(0, applied.err.find('\n')),
              uncomment ? "vorkel: 0 deletions, 8 merges, 0 respellings" : "vorkel: 0 deletions, 2 merges, 0 respellings");
    EXPECT_EQ(RunProgram({"--check", path}).status, 0);
    const std::vector<std::string> after = Lines(RunProgram({"--list", path}).out);
    EXPECT_EQ(after.size(), uncomment ? 13u : 19u);
    if (uncomment) {
      EXPECT_EQ(after, (std::vector<std::string>{"number\tcount\tspelling", "1\t8\tAnderson", "2\t9\tAnn",
                                                 "3\t6\tBryce", "4\t10\tCatherine", "5\t6\tHall", "6\t5\tHill",
                                                 "7\t10\tJohnson", "8\t1\tName", "9\t6\tO'brien",
                                                 "10\t1\tPrice", "11\t9\tSmith", "12\t10\tWilliams"}));
    }
  }
}

// The merges of a file of suggestions, commented out or not, as (from, into) spellings.
std::vector<std::pair<std::string, std::string>> Merges(const std::string& suggested) {
  std::vector<std::pair<std::string, std::string>> merges;
  for (const std::string& line : Lines(suggested)) {
    const std::size_t at = line.find("merge ");
    if (at != 0 && at != 2) continue;
    std::vector<std::string> quoted;
    for (std::size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
      const std::size_t close = line.find('"', open + 1);
      quoted.push_back(line.substr(open + 1, close - open - 1));
      open = close;
    }
    if (quoted.size() == 2) merges.emplace_back(quoted[0], quoted[1]);
  }
  return merges;
}

// A long surname of few uses beside its misspelling of fewer, which a slip of the keys
// gave letter pairs no other word has, is suggested; a short one is not (Parker, Parkre:
// two short names a letter apart are often both real). Names one edit apart but for
// their first letter (Hansen, Jansen) or alike in sound with another first letter
// (Bryce, Price) are two names; Catherine and Katharine, long, are one.
TEST(Suggest, FewUsesOfALongWordAndFirstLettersThatDiffer) {
  TempDir dir;
  const std::string path =
      WriteWords(dir, {{"NAME", 0}, {"Fairweather", 4}, {"Fairweatxher", 2}, {"Heather", 3}, {"Hansen", 9},
                       {"Jansen", 1}, {"Bryce", 6}, {"Price", 1}, {"Parker", 4}, {"Parkre", 2},
                       {"Catherine", 9}, {"Katharine", 1}});
  const CommandResult suggested = RunProgram({"--suggest", path});
  ASSERT_EQ(suggested.status, 0) << suggested.err;
  EXPECT_EQ(Merges(suggested.out), (std::vector<std::pair<std::string, std::string>>{
                                       {"Fairweatxher", "Fairweather"}, {"Katharine", "Catherine"}}))
      << suggested.out;
}

}  // namespace
}  // namespace vorkel::testing
