// The change review: the recorded changes in words, withdrawing them, the ways out.

#include "editing_fixture.h"

namespace vorkel::testing {
namespace {

// Checks the review that lists the changes recorded in CHANGES.LST and lets the user withdraw
// them. A record is a pair of word numbers, the word and its replacement, with 0 as replacement
// for a deletion. These constants are such numbers, counted from 1 in the fixture's word list.
// Tests queue keys or clicks first, then call Review with the number of records, and read the
// screen, the result and both the records and the words, since a withdrawal changes the two
// together.
constexpr int kAdams = 1, kSmith = 3, kSmyth = 4;

class ChangeReviewTest : public EditingFixture {
 protected:
  // As the editor leaves them: SMYTH merged into SMITH, then ADAMS deleted.
  ChangeReviewTest() {
    // A negative use count marks a word with a pending change and keeps the number: withdrawing
    // turns SMYTH's -4 back into 4.
    SetWords({{"ADAMS", -3, -1}, {"JONES", 2}, {"SMITH", 5}, {"SMYTH", -4, -1}, {"WHITE", 1}});
    // The third record lies beyond the count of 2 passed to Review, so it must be neither shown
    // nor altered.
    dir.Write("CHANGES.LST", Records({{kSmyth, kSmith}, {kAdams, 0}, {2, 0}}));
  }
  std::string Line(int n) const { return Text(1 + n, 3, 50); }
  int LineAttr(int n) const { return Attr(1 + n, 3); }
};

TEST_F(ChangeReviewTest, ChangesInWords) {
  Review(2);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(Line(1), "SMYTH            replaced by SMITH                ");
  EXPECT_EQ(Line(2), "ADAMS            to be deleted                    ");
  EXPECT_EQ(LineAttr(1), kHighlight);
  EXPECT_EQ(LineAttr(2), kNormal);
  EXPECT_EQ(Line(3), std::string(50, ' '));  // the third record lies past the count
  EXPECT_EQ(Text(25, 15, 17), "  Delete Change  ");
}

TEST_F(ChangeReviewTest, WithdrawingAChange) {
  Key(scan::kDelete);
  Review(2);
  ASSERT_TRUE(waiting);
  // The record is zeroed in place, not removed, so the later ones keep their positions.
  EXPECT_EQ(Changes(), Records({{0, 0}, {kAdams, 0}, {2, 0}}));
  EXPECT_EQ(Name(kSmyth).useCount, 4);  // counted and kept again
  EXPECT_EQ(Name(kSmyth).editMark, 0);
  EXPECT_EQ(Name(kSmith).useCount, 5);  // the replacement is not touched
  EXPECT_EQ(Line(1), "*****        This change deleted        *****     ");
  EXPECT_EQ(LineAttr(1), kHighlightMarked);

  // A second withdrawal of the same line only sounds; off the highlight it is marked.
  Key(scan::kDelete);
  Key(scan::kDown);
  console.Esc();
  ASSERT_TRUE(Review(2));
  EXPECT_FALSE(waiting);
  EXPECT_EQ(result, EditingResult::Proceed);
  EXPECT_EQ(Name(kSmyth).useCount, 4);
  EXPECT_EQ(Changes(), Records({{0, 0}, {kAdams, 0}, {2, 0}}));
  EXPECT_EQ(Sounds(), std::vector<int>{kOpeningSound});
  EXPECT_EQ(ctx.currentItem, 2);
}

TEST_F(ChangeReviewTest, WithdrawnLineIsMarked) {
  dir.Write("CHANGES.LST", Records({{0, 0}, {kAdams, 0}}));
  // Moves the highlight off the withdrawn line, which otherwise shows kHighlightMarked.
  Key(scan::kDown);
  Review(2);
  EXPECT_EQ(Line(1), "*****        This change deleted        *****     ");
  EXPECT_EQ(LineAttr(1), kMarked);
}

TEST_F(ChangeReviewTest, DeleteChangeWithTheMouse) {
  console.Click(3, 20);   // line 2
  console.Click(25, 31);  // Delete Change
  console.Click(25, 3);   // Proceed
  ASSERT_TRUE(Review(2));
  EXPECT_EQ(result, EditingResult::Proceed);
  EXPECT_EQ(Changes(), Records({{kSmyth, kSmith}, {0, 0}, {2, 0}}));
  EXPECT_EQ(Name(kAdams).useCount, 3);
  EXPECT_EQ(Name(kAdams).editMark, 0);
}

TEST_F(ChangeReviewTest, KeysAndWaysOut) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
    EditingResult result;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {"Esc proceeds", [](HeadlessConsole& c) { c.Esc(); }, EditingResult::Proceed, {}},
      {"Enter only sounds", [](HeadlessConsole& c) {
         c.Enter();
         c.Esc();
       }, EditingResult::Proceed, {kOpeningSound}},
      {"Quit", [](HeadlessConsole& c) { c.Click(25, 77); }, EditingResult::Quit, {}},
      {"Alt+F5", [](HeadlessConsole& c) { c.Extended(scan::kAltF5, 8); }, EditingResult::Quit, {}},
      {"Up on line 1 sounds", [](HeadlessConsole& c) {
         c.Extended(scan::kUp);
         c.Extended(scan::kAltF5, 8);
       }, EditingResult::Quit, {kOpeningSound}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(console);
    // Cleared so that the result of the previous case cannot satisfy this one.
    result = EditingResult::None;
    // The console keeps the sounds of earlier cases, so only those added after this point are
    // compared.
    const std::size_t before = console.Sounds().size();
    ASSERT_TRUE(Review(2));
    ASSERT_FALSE(waiting);
    EXPECT_EQ(result, c.result);
    const std::vector<int>& sounds = console.Sounds();
    EXPECT_EQ(std::vector<int>(sounds.begin() + static_cast<long>(before), sounds.end()), c.sounds);
    // None of these keys may alter the records, which also gives the next case the same start.
    EXPECT_EQ(Changes(), Records({{kSmyth, kSmith}, {kAdams, 0}, {2, 0}}));
    EXPECT_EQ(Frame(1, 20), Background());  // the area given back
  }
}

TEST_F(ChangeReviewTest, ClickThatLeavesTheEditorDoesNotActOnTheReview) {
  // Proceed pressed in the editor and held while the review opens.
  console.Press(25, 5);
  console.Pause(300);
  console.Release();
  // Queued behind the held click and meant for the review. Its Proceed button covers the same
  // place, so a leftover click would give Proceed there instead of Quit.
  AltF5();
  ASSERT_TRUE(Edit());
  EXPECT_EQ(result, EditingResult::Proceed);
  ASSERT_TRUE(Review(2));
  EXPECT_EQ(result, EditingResult::Quit);
}

}  // namespace
}  // namespace vorkel::testing
