#include "rebuild/tree_links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "names/record_array.h"
#include "rebuild/drop_unused.h"
#include "rebuild/kept_sort.h"
#include "rebuild/root_placement.h"
#include "support/recording_progress.h"

namespace vorkel {
namespace {

// The numbers come in the order use count, old number, new number. Tests use the old number to
// recognise a record after it has moved, and the new number as the value that links refer to.
NameRecord Word(std::string_view spelling, std::int32_t useCount = 1, std::int32_t oldNumber = 0,
                std::int32_t newNumber = 0) {
  NameRecord name;
  SetSpelling(name, spelling);
  name.useCount = useCount;
  name.oldNumber = oldNumber;
  name.newNumber = newNumber;
  return name;
}

// The capitalised comparison, written out independently of the code under test.
bool GreaterWithCapitals(const NameRecord& a, const NameRecord& b) {
  // Bytes are compared as unsigned values, so accented letters above 127 sort after the plain ones
  // instead of turning negative.
  for (std::size_t k = 0; k < kNameSpellingLength; ++k) {
    auto x = static_cast<unsigned char>(a.spelling[k]);
    auto y = static_cast<unsigned char>(b.spelling[k]);
    // Only a-z is moved down by 32: 'a' (97) becomes 65. The characters 91 to 96, such as '^' at
    // 94, therefore follow all the letters.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x > y;
  }
  // Equal spellings are not greater, so the sort below leaves such a pair where it is.
  return false;
}

// Dropping as the steps read: one RemoveElements shift per unused word, from the end,
// the last element dropped by shortening the count.
std::int32_t DropByShifting(NameTable& table, std::int32_t total) {
  std::int32_t kept = total;
  // The last element has nothing behind it to shift, so it is remembered here and taken off the
  // count at the end.
  const std::int32_t lastFlag = table.Get(total).useCount <= 0 ? 1 : 0;
  // Going downwards keeps the positions still to be visited valid, since a removal moves only the
  // elements behind it. With use counts 2, 1, 0, 4, 0, -3 the loop removes elements 5 and 3, kept
  // falls from 6 to 4, and the last flag makes it 3.
  for (std::int32_t i = total - 1; i >= 1; --i) {
    const NameRecord name = table.Get(i);
    if (name.useCount <= 0 && !IsRootWord(name)) {
      EXPECT_EQ(table.Store().RemoveElements(table.Handle(), i, kept, 1), 0);
      --kept;
    }
  }
  return kept - lastFlag;
}

// The Shell sort as the steps read, an element read and write at a time.
void SortByElementSteps(NameTable& table, std::int32_t n) {
  // The gap halves with rounding down until it reaches 0, so n = 8 is sorted with gaps 4, 2 and 1,
  // and n = 1 with none.
  for (std::int32_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::int32_t p = gap; p <= n - 1; ++p) {
      // p counts from 0 while elements count from 1, hence the + 1. The first pair of a pass is 1
      // and 1 + gap, the last n - gap and n.
      std::int32_t j = p - gap + 1;
      while (j >= 1) {
        const NameRecord a = table.Get(j);
        const NameRecord b = table.Get(j + gap);
        // Stopping at the first pair in order is part of the result: words with equal spellings
        // end up where this exact sequence of swaps leaves them.
        if (!GreaterWithCapitals(a, b)) break;
        table.Put(j, b);
        table.Put(j + gap, a);
        j -= gap;
      }
    }
  }
}

class TreeTest : public ::testing::Test {
 protected:
  // Elements 1 to words.size(), in a table of exactly that total.
  void Fill(const std::vector<NameRecord>& words) { FillInto(table, words); }
  static void FillInto(NameTable& into, const std::vector<NameRecord>& words) {
    ASSERT_GT(into.Create(static_cast<std::int32_t>(words.size())), 0);
    for (std::size_t k = 0; k < words.size(); ++k) into.Put(static_cast<std::int32_t>(k + 1), words[k]);
  }
  static std::vector<NameRecord> Elements(const NameTable& from, std::int32_t count) {
    std::vector<NameRecord> records;
    for (std::int32_t k = 1; k <= count; ++k) records.push_back(from.Get(k));
    return records;
  }

  RecordArrayStore store;
  NameTable table{store};
  testing::RecordingProgress progress;
  // The root word placed, with the lines the screens show for what the search came to
  // and whether they clear the screen first.
  std::vector<std::string> shown;
  bool clears = false;
  RootPlacement Place(NameTable& names, std::int32_t total, std::int32_t& kept) {
    const RootPlacement placed = PlaceRootWord(names, total, kept);
    shown = RootSearchLines(placed);
    clears = RootSearchClearsScreen(placed);
    return placed;
  }
};

// ---- dropping the unused words ----

TEST_F(TreeTest, DropKeepsTheUsedWordsInTheirOrder) {
  // A negative use count is as unused as 0. The unused words stand in the middle and at the very
  // end, the two places that plain dropping handles differently.
  Fill({Word("A", 2, 1), Word("B", 1, 2), Word("C", 0, 3), Word("D", 4, 4), Word("E", 0, 5), Word("F", -3, 6)});
  ASSERT_EQ(DropUnusedNames(table, 6), 3);
  std::vector<std::int32_t> old;
  for (const NameRecord& name : Elements(table, 3)) old.push_back(name.oldNumber);
  EXPECT_EQ(old, (std::vector<std::int32_t>{1, 2, 4}));
}

TEST_F(TreeTest, DropGivesWhatOneShiftPerWordGives) {
  // The fixed seed repeats the same tables on each run, so a failure can be reproduced. The totals
  // 1 and 2 are listed twice to draw more than one pattern of used and unused words.
  std::mt19937 rng(14);
  const std::vector<std::int32_t> totals = {1, 1, 2, 2, 3, 5, 8, 31, 64, 200, 1000, 3001};
  const double unusedShares[] = {0.0, 0.1, 0.5, 0.9, 1.0};
  for (std::int32_t total : totals) {
    for (double share : unusedShares) {
      std::vector<NameRecord> words;
      std::bernoulli_distribution unused(share);
      for (std::int32_t k = 1; k <= total; ++k) {
        // Root words stay in use, as the renumbering leaves them.
        const bool root = rng() % 50 == 0;
        // Unused words get 0, -1 or -2 and used ones 1 to 9.
        const std::int32_t count = (!root && unused(rng)) ? -static_cast<std::int32_t>(rng() % 3) : 1 + rng() % 9;
        words.push_back(Word(root ? "Name" : "W" + std::to_string(rng() % 100), count, k, static_cast<std::int32_t>(rng())));
      }
      RecordArrayStore literalStore, fastStore;
      NameTable literal(literalStore), fast(fastStore);
      FillInto(literal, words);
      FillInto(fast, words);
      const std::int32_t keptLiteral = DropByShifting(literal, total);
      const std::int32_t keptFast = DropUnusedNames(fast, total);
      ASSERT_EQ(keptFast, keptLiteral) << "total " << total << " unused share " << share;
      // Only the kept elements are compared; what either version leaves behind them is not part of
      // the result.
      EXPECT_EQ(Elements(fast, keptFast), Elements(literal, keptLiteral)) << "total " << total << " share " << share;
    }
  }
}

// ---- the second alphabetising ----

TEST(CapitalisedOrderTest, LettersCompareAsCapitalsAndOtherBytesAsUnsignedValues) {
  struct Case {
    const char* a;
    const char* b;
    bool greater;
  } cases[] = {
      {"^ABC", "ABC", true},  // 94 after the capitals
      {"_", "z", true},       {"[", "Z", true},  {"`", "a", true},
      {"{", "`", true},       {"Smith", "SMITH", false}, {"SMITH", "smith", false},
      {"Li", "Lin", false},   {"Lin", "Li", true},       {"\xC8", "z", true},  // byte 200 is no letter
      {" a", "A", false},
  };
  // Each pair is tested in one direction only. False therefore means equal or smaller: "Smith"
  // against "SMITH" is equal, "Li" against "Lin" is smaller.
  for (const Case& c : cases) {
    const NameRecord a = Word(c.a), b = Word(c.b);
    EXPECT_EQ(CapitalisedGreater(SpellingOf(a), SpellingOf(b)), c.greater) << c.a << " vs " << c.b;
  }
}

TEST_F(TreeTest, CaretSortsAfterTheLettersUnlikeTheFirstAlphabetising) {
  Fill({Word("^ABC", 1, 1), Word("ABC", 1, 2)});
  // Capitalised, 'A' is 65 and '^' is 94, so ABC moves to the front. The table's own alphabetical
  // sort then puts ^ABC first again, which shows that the two orders cannot stand in for each
  // other.
  SortKeptNames(table, 2, progress);
  EXPECT_EQ(table.Get(1).oldNumber, 2);
  EXPECT_EQ(table.Get(2).oldNumber, 1);

  EXPECT_EQ(table.SortAlphabetically(), 0);
  EXPECT_EQ(table.Get(1).oldNumber, 1);
}

TEST_F(TreeTest, SortLeavesEqualSpellingsWhereTheElementStepsLeaveThem) {
  // Few distinct capitalised spellings in many cases: most comparisons meet equal words.
  const char* const spellings[] = {"smith", "Smith", "SMITH", "sMiTh", "Ab", "AB", "ab", "^ab", "_", "[x", "a", " a", "Name"};
  std::mt19937 rng(15);
  // The counts lie on and around powers of two, where halving the gap gives different sequences: 8
  // runs 4, 2, 1 and 9 does too, but 7 runs 3, 1.
  for (std::int32_t n : {2, 3, 7, 8, 9, 16, 17, 100, 255, 256, 1000, 1025, 4096}) {
    std::vector<NameRecord> words;
    // Old and new number both hold the starting position, so two words of equal spelling can still
    // be told apart in the comparison.
    for (std::int32_t k = 1; k <= n; ++k) words.push_back(Word(spellings[rng() % std::size(spellings)], 1, k, k));
    RecordArrayStore literalStore, fastStore;
    NameTable literal(literalStore), fast(fastStore);
    FillInto(literal, words);
    FillInto(fast, words);
    SortByElementSteps(literal, n);
    SortKeptNames(fast, n, progress);
    EXPECT_EQ(Elements(fast, n), Elements(literal, n)) << "n " << n;
  }
}

TEST_F(TreeTest, SortHandlesKeptCountsPastSixteenBitPositions) {
  // 40000 is above 32767, the largest signed 16-bit value, so positions kept in such a type would
  // break here.
  const std::int32_t n = 40000;
  std::mt19937 rng(16);
  std::vector<NameRecord> words;
  for (std::int32_t k = 1; k <= n; ++k) {
    std::string spelling(1 + rng() % 3, ' ');
    // One to three characters that capitalise to A, B or ^ give at most 3 + 9 + 27 = 39 different
    // words, so 40000 elements are full of ties.
    for (char& c : spelling) c = "aAbB^"[rng() % 5];
    words.push_back(Word(spelling, 1, k, k));
  }
  RecordArrayStore literalStore;
  NameTable literal(literalStore);
  FillInto(literal, words);
  Fill(words);
  SortByElementSteps(literal, n);
  SortKeptNames(table, n, progress);
  const std::vector<NameRecord> sorted = Elements(table, n);
  EXPECT_EQ(sorted, Elements(literal, n));
  // is_sorted wants a "less than", which is "greater than" with the arguments swapped.
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [](const NameRecord& a, const NameRecord& b) { return GreaterWithCapitals(b, a); }));
}

// Every kind of byte the capitalised order treats apart: letters at both ends of the
// alphabet in both cases, the six characters between the capitals and the small
// letters, braces, accented letters above 127 and blanks.
TEST_F(TreeTest, SortFollowsTheElementStepsForEveryKindOfByte) {
  const std::int32_t n = 6000;
  std::mt19937 rng(61);
  const std::string alphabet = std::string("aAzZ@[`{_ ^\x81\x9a\xe1") + '\xff';
  std::vector<NameRecord> words;
  for (std::int32_t k = 1; k <= n; ++k) {
    // Blanks are among the characters drawn, so a spelling may begin with one or consist of
    // nothing else.
    std::string spelling(1 + rng() % 16, ' ');
    for (char& c : spelling) c = alphabet[rng() % alphabet.size()];
    words.push_back(Word(spelling, 1, k, k));
  }
  RecordArrayStore literalStore;
  NameTable literal(literalStore);
  FillInto(literal, words);
  Fill(words);
  SortByElementSteps(literal, n);
  SortKeptNames(table, n, progress);
  EXPECT_EQ(Elements(table, n), Elements(literal, n));
}

// Tables whose capitalised spellings all differ (sorted without the passes) and the same
// tables with one case twin added at the end (where the passes must run as they read),
// built from letters of both cases and the six characters between the capitals and the
// small letters, so that words differ only in case or only in those characters.
TEST_F(TreeTest, SortOfDistinctSpellingsAndOfOneLateTwinFollowTheElementSteps) {
  std::mt19937 rng(62);
  const std::string alphabet = "aAbBzZ[\\]^_`{ ";
  for (std::int32_t n : {2, 3, 17, 256, 1000, 5003}) {
    for (const bool lateTwin : {false, true}) {
      std::vector<NameRecord> words;
      std::set<std::string> capitalised;
      while (static_cast<std::int32_t>(words.size()) < n) {
        std::string spelling(1 + rng() % 16, ' ');
        for (char& c : spelling) c = alphabet[rng() % alphabet.size()];
        // The old number comes from the words accepted so far, so a rejected spelling leaves no
        // gap in the numbering.
        const NameRecord word = Word(spelling, 1, static_cast<std::int32_t>(words.size()) + 1);
        // The spelling is read back from the record rather than taken from the raw string, so
        // words count as different only if their stored forms differ.
        std::string upper(SpellingOf(word));
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (capitalised.insert(upper).second) words.push_back(word);
      }
      if (lateTwin) {
        // Swapping the case of the letters gives a spelling that equals its source once
        // capitalised. It replaces the last word, so the table still has n elements.
        std::string twin(SpellingOf(words[rng() % words.size()]));
        for (char& c : twin) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        words.back() = Word(twin, 1, n);
      }
      RecordArrayStore literalStore, fastStore;
      NameTable literal(literalStore), fast(fastStore);
      FillInto(literal, words);
      FillInto(fast, words);
      SortByElementSteps(literal, n);
      SortKeptNames(fast, n, progress);
      ASSERT_EQ(Elements(fast, n), Elements(literal, n)) << "n " << n << " twin " << lateTwin;
    }
  }
}

// (The screen's meter of these passes is the driver's ScreenProgress test.)
TEST_F(TreeTest, SortReportsEveryPassAsItStarts) {
  std::vector<NameRecord> words;
  for (int k = 8; k >= 1; --k) words.push_back(Word(std::string(1, static_cast<char>('A' + k)), 1, k));
  Fill(words);
  SortKeptNames(table, 8, progress);
  using Sort = testing::RecordingProgress::Sort;
  EXPECT_EQ(progress.sorts, (std::vector<Sort>{{.words = 8, .passes = 3}}));  // gaps 4, 2, 1
  for (std::int32_t k = 1; k <= 8; ++k) EXPECT_EQ(table.Get(k).oldNumber, k);

  SortKeptNames(table, 1, progress);
  EXPECT_EQ(progress.sorts.size(), 1u);  // a single word is no sort
}

// ---- the root word ----
// (How the screens show these lines is the driver's ScreenProgress test.)

// What a search one by one that found the root word shows.
const std::vector<std::string> kFoundOneByOne = {
    "The root name was not found.  Initiating a detailed search to verify.", "",
    "Root name found!  Continuing with left and right links.", ""};

TEST_F(TreeTest, RootWordFoundByTheSearchLeavesTheScreenAlone) {
  Fill({Word("Abel"), Word("NAME"), Word("Zorn")});
  std::int32_t kept = 3;
  const RootPlacement placed = Place(table, 3, kept);
  EXPECT_EQ(placed.outcome, RootOutcome::kFound);
  EXPECT_EQ(placed.rootIndex, 2);
  EXPECT_EQ(kept, 3);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(clears);
}

TEST_F(TreeTest, SingleWordIsFoundByTheDetailedSearchAndGetsNoLinks) {
  Fill({Word("name", 1, 7, 1), Word("Unused", 0, 8)});
  std::int32_t kept = 1;
  const RootPlacement placed = Place(table, 2, kept);
  EXPECT_EQ(placed.outcome, RootOutcome::kFound);
  EXPECT_EQ(placed.rootIndex, 1);
  EXPECT_EQ(shown, kFoundOneByOne);
  EXPECT_FALSE(clears);

  LinkTree(table, 1, 1);
  EXPECT_EQ(table.Get(1).leftLink, 0);
  EXPECT_EQ(table.Get(1).rightLink, 0);
}

TEST_F(TreeTest, MissingRootWordIsAddedInAFreeElementAndFoundAfterSortingAgain) {
  // Three kept words of a table of five; " NAME" begins with a blank and is no root word.
  Fill({Word("Zorn", 1, 1, 2), Word(" NAME", 1, 2, 3), Word("Abel", 1, 3, 4), Word("Left", 0, 4), Word("Over", 0, 5)});
  std::int32_t kept = 3;
  RootPlacement placed = Place(table, 5, kept);
  EXPECT_EQ(placed.outcome, RootOutcome::kAddedRepeatSort);
  EXPECT_EQ(kept, 4);
  EXPECT_EQ(table.Get(4), Word("Name", 1, 0, 1));
  EXPECT_EQ(shown, (std::vector<std::string>{"", "Root name verified not present.", ""}));
  EXPECT_TRUE(clears);

  SortKeptNames(table, kept, progress);
  placed = Place(table, 5, kept);
  EXPECT_EQ(placed.outcome, RootOutcome::kFound);
  EXPECT_EQ(placed.rootIndex, 3);  // " NAME", Abel, Name, Zorn
  LinkTree(table, placed.rootIndex, kept);
  EXPECT_EQ(table.Get(3).leftLink, table.Get(2).newNumber);
  EXPECT_EQ(table.Get(3).rightLink, table.Get(4).newNumber);  // the last word, under the one before it
  EXPECT_EQ(table.Get(2).leftLink, table.Get(1).newNumber);
  EXPECT_EQ(table.Get(2).rightLink, 0);
}

TEST_F(TreeTest, RootWordAddedToAnEmptyKeptListIsFoundByTheDetailedSearch) {
  Fill({Word("Gone", 0), Word("Away", -1)});
  std::int32_t kept = DropUnusedNames(table, 2);
  ASSERT_EQ(kept, 0);
  EXPECT_EQ(Place(table, 2, kept).outcome, RootOutcome::kAddedRepeatSort);
  ASSERT_EQ(kept, 1);
  SortKeptNames(table, kept, progress);
  const RootPlacement placed = Place(table, 2, kept);
  EXPECT_EQ(placed.outcome, RootOutcome::kFound);
  EXPECT_EQ(placed.rootIndex, 1);
  EXPECT_EQ(shown, kFoundOneByOne);
}

TEST_F(TreeTest, MissingRootWordWithoutAFreeElementEndsWithTheContactLines) {
  const std::vector<NameRecord> words = {Word("Abel", 1, 1, 2), Word("Zorn", 1, 2, 3)};
  Fill(words);
  std::int32_t kept = 2;
  const RootPlacement placed = Place(table, 2, kept);
  EXPECT_EQ(placed.outcome, RootOutcome::kNoFreeElement);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(Elements(table, 2), words);
  const std::vector<std::string> expected = {"",
                                             "Root name verified not present.",
                                             "",
                                             "The README file of the Brindlecart project tells how to report",
                                             "a problem and what to send with it.",
                                             "",
                                             "for corrective action.  Thank you."};
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(clears);
}

// ---- the links ----

// The links of elements 1 to kept as positions (0 for none), given distinct new numbers.
std::vector<std::pair<std::int32_t, std::int32_t>> LinksAsPositions(const NameTable& table, std::int32_t kept) {
  // Links hold new numbers, so they are turned back into positions through this map. This needs
  // new numbers that are distinct and not 0, because 0 stands for no link.
  std::map<std::int32_t, std::int32_t> positionOf;
  for (std::int32_t k = 1; k <= kept; ++k) positionOf[table.Get(k).newNumber] = k;
  // A link to a number that no kept word has makes at() throw, so a stray link does not pass
  // unnoticed.
  auto position = [&](std::int32_t link) { return link == 0 ? 0 : positionOf.at(link); };
  // Entry 0 is unused, so that the index is the position.
  std::vector<std::pair<std::int32_t, std::int32_t>> links(static_cast<std::size_t>(kept) + 1);
  for (std::int32_t k = 1; k <= kept; ++k) links[k] = {position(table.Get(k).leftLink), position(table.Get(k).rightLink)};
  return links;
}

// Kept words with new numbers that differ from their positions.
void FillLinkable(NameTable& table, std::int32_t kept, std::mt19937& rng) {
  std::vector<std::int32_t> numbers(static_cast<std::size_t>(kept));
  std::iota(numbers.begin(), numbers.end(), 1);
  // Shuffled numbers expose code that stores a position where a new number belongs; with 1 to kept
  // in order the two would look alike.
  std::shuffle(numbers.begin(), numbers.end(), rng);
  ASSERT_GT(table.Create(kept), 0);
  for (std::int32_t k = 1; k <= kept; ++k) table.Put(k, Word("W", 1, k, numbers[k - 1]));
}

TEST_F(TreeTest, LinkPatternsOfTheExamples) {
  struct Case {
    std::int32_t kept, root;
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> linked;  // all others have no links
  } cases[] = {
      {7, 4, {{4, {2, 5}}, {2, {1, 3}}, {5, {0, 6}}, {6, {0, 7}}}},
      {8, 4, {{4, {2, 6}}, {2, {1, 3}}, {6, {5, 7}}, {7, {0, 8}}}},
      {5, 1, {{1, {0, 3}}, {3, {2, 4}}, {4, {0, 5}}}},
      {5, 5, {{5, {3, 0}}, {3, {2, 4}}, {2, {1, 0}}}},  // the root last: not linked under 4
      {2, 1, {{1, {0, 2}}}},
      {2, 2, {{2, {1, 0}}}},
      {1, 1, {}},
  };
  std::mt19937 rng(16);
  for (const Case& c : cases) {
    RecordArrayStore caseStore;
    NameTable links(caseStore);
    FillLinkable(links, c.kept, rng);
    LinkTree(links, c.root, c.kept);
    const auto found = LinksAsPositions(links, c.kept);
    for (std::int32_t k = 1; k <= c.kept; ++k) {
      const auto it = c.linked.find(k);
      // A position absent from the expected map must have no links, so extra links fail as well as
      // missing ones.
      const std::pair<std::int32_t, std::int32_t> want = it == c.linked.end() ? std::pair{0, 0} : it->second;
      EXPECT_EQ(found[k], want) << "kept " << c.kept << " root " << c.root << " position " << k;
    }
  }
}

// Walks the tree from the root: the in-order positions, stopping at a word reached twice.
std::vector<std::int32_t> InOrder(const NameTable& table, std::int32_t kept, std::int32_t root) {
  const auto links = LinksAsPositions(table, kept);
  std::vector<std::int32_t> order;
  std::vector<bool> reached(static_cast<std::size_t>(kept) + 1, false);
  std::vector<std::int32_t> stack;
  std::int32_t at = root;
  while (at != 0 || !stack.empty()) {
    while (at != 0) {
      // A cycle or a shared word would otherwise keep the walk going or list the word again. The
      // shortened list cannot equal the full sequence the callers expect.
      if (reached[at]) return order;
      reached[at] = true;
      stack.push_back(at);
      at = links[at].first;
    }
    at = stack.back();
    stack.pop_back();
    order.push_back(at);
    at = links[at].second;
  }
  return order;
}

TEST_F(TreeTest, EveryKeptCountAndRootPositionGivesOneSearchTree) {
  std::mt19937 rng(17);
  // These are 70 * 71 / 2 = 2485 trees, covering odd and even ranges and the root at either end.
  for (std::int32_t kept = 1; kept <= 70; ++kept) {
    for (std::int32_t root = 1; root <= kept; ++root) {
      RecordArrayStore caseStore;
      NameTable links(caseStore);
      FillLinkable(links, kept, rng);
      LinkTree(links, root, kept);
      std::vector<std::int32_t> all(static_cast<std::size_t>(kept));
      std::iota(all.begin(), all.end(), 1);
      // The sequence 1 to kept shows two things at once: each word is reached exactly once, and
      // each left subtree comes before its word and each right subtree after it.
      ASSERT_EQ(InOrder(links, kept, root), all) << "kept " << kept << " root " << root;
    }
  }
}

// The linking as the steps read: three element reads and one write per call, recursing.
void BuildLinksByElementSteps(NameTable& table, std::int32_t m, std::int32_t lo, std::int32_t hi) {
  // Both middles round down. The left one can reach lo, but the right one stays below hi while m
  // is below hi, so the last element needs a step of its own.
  const std::int32_t lm = (m + lo) / 2;
  const std::int32_t rm = (hi + m) / 2;
  const NameRecord left = table.Get(lm);
  const NameRecord right = table.Get(rm);
  NameRecord middle = table.Get(m);
  // A middle that falls on m itself is no child, and one that already holds a link counts as
  // placed. The second test stops a call from linking back to an ancestor at the edge of its
  // range.
  const bool linkLeft = lm != m && left.leftLink == 0 && left.rightLink == 0;
  const bool linkRight = rm != m && right.leftLink == 0 && right.rightLink == 0;
  if (linkLeft) middle.leftLink = left.newNumber;
  if (linkRight) middle.rightLink = right.newNumber;
  // The links must be stored before the calls below, because those calls recognise this element as
  // placed by reading them.
  table.Put(m, middle);
  if (linkLeft) BuildLinksByElementSteps(table, lm, lo, m);
  if (linkRight) BuildLinksByElementSteps(table, rm, m, hi);
}

void LinkTreeByElementSteps(NameTable& table, std::int32_t root, std::int32_t kept) {
  BuildLinksByElementSteps(table, root, 1, kept);
  // With the root last, the last word is already in the tree. Past this line kept is at least 2,
  // so element kept - 1 exists.
  if (root == kept) return;
  NameRecord beforeLast = table.Get(kept - 1);
  // A right link already there is kept, so the last word is added only where the place is free.
  if (beforeLast.rightLink != 0) return;
  beforeLast.rightLink = table.Get(kept).newNumber;
  table.Put(kept - 1, beforeLast);
}

// Every element, links included, as the element steps leave it: every kept count up to
// 70 at every root position, large tables with the root at both ends and inside, and
// tables where some words already hold links (so that "unplaced" is decided by them),
// including a range that runs past the table.
TEST_F(TreeTest, LinksMatchTheElementStepsExactly) {
  std::mt19937 rng(19);
  struct Case {
    std::int32_t kept, root;
    bool someLinked;
  };
  std::vector<Case> cases;
  // Every third root position starts with some words already linked.
  for (std::int32_t kept = 1; kept <= 70; ++kept)
    for (std::int32_t root = 1; root <= kept; ++root) cases.push_back({kept, root, root % 3 == 0});
  // 65535 is the largest unsigned 16-bit value, and a middle is computed from the sum of two
  // positions, which goes well beyond it.
  for (std::int32_t kept : {1000, 4097, 65535})
    for (std::int32_t root : {1, 2, kept / 3, kept - 1, kept}) cases.push_back({kept, root, false});
  cases.push_back({5000, 2500, true});
  for (const Case& c : cases) {
    RecordArrayStore literalStore, fastStore;
    NameTable literal(literalStore), fast(fastStore);
    FillLinkable(literal, c.kept, rng);
    if (c.someLinked) {
      for (std::int32_t k = 1; k <= c.kept; ++k) {
        // About one word in four gets a link on one side. The value need not name a real word,
        // since being other than 0 is what marks the word as placed.
        if (rng() % 4 != 0) continue;
        NameRecord name = literal.Get(k);
        (rng() % 2 ? name.leftLink : name.rightLink) = 1 + static_cast<std::int32_t>(rng() % 9);
        literal.Put(k, name);
      }
    }
    // The records are copied after the early links are set, so both tables start out identical.
    const std::vector<NameRecord> words = Elements(literal, c.kept);
    FillInto(fast, words);
    LinkTreeByElementSteps(literal, c.root, c.kept);
    LinkTree(fast, c.root, c.kept);
    ASSERT_EQ(Elements(fast, c.kept), Elements(literal, c.kept)) << "kept " << c.kept << " root " << c.root;
  }
  // A range reaching past the last element: reads there find the all-zero record and
  // writes go nowhere, as with element reads and writes.
  RecordArrayStore literalStore, fastStore;
  NameTable literal(literalStore), fast(fastStore);
  FillLinkable(literal, 9, rng);
  FillInto(fast, Elements(literal, 9));
  // From 5 the right middle is (14 + 5) / 2 = 9, and from 9 it is (14 + 9) / 2 = 11, beyond the
  // nine elements. BuildLinks is called directly because LinkTree takes its range from the kept
  // count.
  BuildLinksByElementSteps(literal, 5, 1, 14);
  BuildLinks(fast, 5, 1, 14);
  EXPECT_EQ(Elements(fast, 9), Elements(literal, 9));
}

TEST_F(TreeTest, RandomTablesGiveASearchTreeRootedAtTheRootWord) {
  std::mt19937 rng(18);
  const char* const syllables[] = {"ma", "MA", "son", "Son", "^", "_", "ber", "li", "LI", "n", " "};
  for (int round = 0; round < 60; ++round) {
    // The first 50 rounds stay at 120 words or fewer, where full tables and tiny kept counts turn
    // up more often; the last ten may go up to 5000.
    const std::int32_t total = 1 + static_cast<std::int32_t>(rng() % (round < 50 ? 120 : 5000));
    const bool withRoot = rng() % 4 != 0;
    const std::int32_t rootAt = 1 + static_cast<std::int32_t>(rng() % total);
    std::vector<NameRecord> words;
    // Number 1 is reserved for the root word, so the other used words are numbered from 2 and the
    // new numbers stay distinct, as the walk at the end requires.
    std::int32_t nextNumber = 2;
    for (std::int32_t k = 1; k <= total; ++k) {
      std::string spelling;
      for (int parts = 1 + rng() % 3; parts > 0; --parts) spelling += syllables[rng() % std::size(syllables)];
      if (withRoot && k == rootAt) {
        words.push_back(Word("nAME", 1, k, 1));
      } else if (rng() % 3 == 0) {
        words.push_back(Word(spelling, 0, k, 0));
      } else {
        words.push_back(Word(spelling, 1 + rng() % 5, k, nextNumber++));
      }
    }
    RecordArrayStore caseStore;
    NameTable names(caseStore);
    FillInto(names, words);
    std::int32_t kept = DropUnusedNames(names, total);
    RootPlacement placed;
    // Two attempts are enough: the first may add the root word and ask for another sort, and the
    // second then has to find it.
    for (int attempt = 0; attempt < 2; ++attempt) {
      SortKeptNames(names, kept, progress);
      placed = Place(names, total, kept);
      if (placed.outcome != RootOutcome::kAddedRepeatSort) break;
    }
    if (placed.outcome == RootOutcome::kNoFreeElement) {
      // This outcome needs a table without the root word in which no word was dropped; a single
      // unused word would have left a free element.
      EXPECT_FALSE(withRoot);
      EXPECT_EQ(kept, total);
      continue;
    }
    ASSERT_EQ(placed.outcome, RootOutcome::kFound) << "round " << round;
    EXPECT_TRUE(IsRootWord(names.Get(placed.rootIndex)));
    // The root word carries new number 1 whether it was in the table from the start or was added
    // by the search.
    EXPECT_EQ(names.Get(placed.rootIndex).newNumber, 1);
    LinkTree(names, placed.rootIndex, kept);

    const std::vector<NameRecord> sorted = Elements(names, kept);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const NameRecord& a, const NameRecord& b) { return GreaterWithCapitals(b, a); }));
    std::vector<std::int32_t> all(static_cast<std::size_t>(kept));
    std::iota(all.begin(), all.end(), 1);
    // Together with the order checked above, this shows that following links from the root reaches
    // each kept word, with smaller spellings to the left.
    ASSERT_EQ(InOrder(names, kept, placed.rootIndex), all) << "round " << round << " kept " << kept;
  }
}

}  // namespace
}  // namespace vorkel
