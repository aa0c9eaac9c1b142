// The list machinery as both screens show it: layout, paging, the scroll bars, keys and
// the mouse, the saved and restored screen area.

#include "editor/list_screen.h"

#include <functional>

#include "editing_fixture.h"

namespace vorkel::testing {
namespace {

class ListScreenTest : public EditingFixture {
 protected:
  // The name list editor's page slots: four columns of 19 from column 3, rows 2 to 19.
  static int SlotRow(int slot) { return 2 + (slot - 1) % 18; }
  static int SlotColumn(int slot) { return 3 + (slot - 1) / 18 * 19; }
  std::string SlotText(int slot) const { return Text(SlotRow(slot), SlotColumn(slot), 19); }
  int SlotAttr(int slot) const { return Attr(SlotRow(slot), SlotColumn(slot)); }
  // The word shown for item n of SetNumberedWords, as the slot holds it.
  static std::string NumberedSlot(int n) {
    std::string digits = std::to_string(n);
    return "W" + std::string(5 - digits.size(), '0') + digits + "           1 ";
  }
  // The list's frame rows and the editor's menu bar as the user sees them.
  static std::string TopRow() { return "┌" + Repeat("─", 78) + "┐\n"; }
  static std::string BottomRow(const std::string& inside = Repeat("─", 78)) { return "└" + inside + "┘\n"; }
  static std::string MenuBar() {
    return RowWith({{2, "  Proceed  "}, {15, "  Delete Name  "}, {35, "  Edit Name  "}, {70, "  Quit  "}});
  }
  // Expects the page to start with item `first` and item `highlighted` to be the only
  // one highlighted.
  void ExpectPage(int first, int highlighted, int n) {
    for (int slot = 1; slot <= 72 && first + slot - 1 <= n; ++slot) {
      const int item = first + slot - 1;
      ASSERT_EQ(SlotText(slot), NumberedSlot(item)) << "slot " << slot;
      EXPECT_EQ(SlotAttr(slot), item == highlighted ? kHighlight : kNormal) << "item " << item;
    }
  }
};

TEST_F(ListScreenTest, TenNamesFillTheFirstColumn) {
  SetNumberedWords(10);
  ASSERT_TRUE(Edit());
  ASSERT_TRUE(waiting);

  // The frame encloses rows 1 to 20; without a scroll bar the bottom row is plain frame.
  // The items fill the first column, each padded to the column's 19 characters.
  std::string expected = TopRow();
  for (int item = 1; item <= 10; ++item) expected += "│ " + NumberedSlot(item) + Repeat(" ", 58) + "│\n";
  for (int row = 12; row <= 19; ++row) expected += "│" + Repeat(" ", 78) + "│\n";
  expected += BottomRow() + "\n\n\n\n" + MenuBar();
  EXPECT_EQ(Frame(), expected);
  EXPECT_EQ(Attr(1, 1), 52);
  ExpectPage(1, 1, 10);
  for (int c = 3; c <= 21; ++c) ASSERT_EQ(Attr(2, c), kHighlight) << c;
  EXPECT_EQ(Attr(12, 3), kNormal);

  EXPECT_EQ(Attr(25, 2), kMenu);
  EXPECT_EQ(Attr(25, 77), kMenu);
  EXPECT_EQ(Attr(25, 13), 7);  // the bar writes its items only

  EXPECT_EQ(Sounds(), std::vector<int>{kOpeningSound});
}

TEST_F(ListScreenTest, RightIsLimitedToTheLastItem) {
  SetNumberedWords(10);
  Keys(scan::kDown, 4);
  Key(scan::kRight);
  Edit();
  ExpectPage(1, 10, 10);
  Key(scan::kLeft);
  Edit();
  ExpectPage(1, 1, 10);  // at least 1
}

TEST_F(ListScreenTest, SeventyTwoNamesHaveNoScrollBar) {
  SetNumberedWords(72);
  console.Click(20, 40);  // the bottom frame row is only frame: ignored
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(Frame(20, 20), BottomRow());
  ExpectPage(1, 1, 72);
  EXPECT_EQ(Sounds(), std::vector<int>{kOpeningSound});
}

TEST_F(ListScreenTest, SeventyThreeNamesShowTheHorizontalBar) {
  SetNumberedWords(73);
  Edit();
  ASSERT_TRUE(waiting);
  // Arrows in columns 2 and 79, the thumb on the first track cell for item 1.
  EXPECT_EQ(Frame(20, 20), BottomRow("←▓" + Repeat("░", 75) + "→"));
  EXPECT_EQ(Attr(20, 3), kMarked);
  EXPECT_EQ(Attr(20, 40), kHighlight);

  Key(scan::kEnd);
  Edit();
  EXPECT_EQ(Frame(20, 20), BottomRow("←" + Repeat("░", 75) + "▓→"));
}

TEST_F(ListScreenTest, PagingRules) {
  SetNumberedWords(200);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> keys;
    int first, highlighted;
  };
  const Case cases[] = {
      {"PgDn goes to the bottom-right item", {scan::kPgDn}, 1, 72},
      {"PgDn twice goes one page on", {scan::kPgDn, scan::kPgDn}, 73, 144},
      {"Down on the bottom-right item moves the page by one", {scan::kPgDn, scan::kDown}, 2, 73},
      {"Up on the top-left item moves it back by one", {scan::kPgDn, scan::kDown, scan::kPgUp, scan::kUp}, 1, 1},
      {"Right on the last column moves it by a column", {scan::kPgDn, scan::kUp, scan::kRight}, 19, 89},
      {"Left off the first column", {scan::kPgDn, scan::kPgDn, scan::kPgUp, scan::kLeft}, 55, 55},
      {"End", {scan::kEnd}, 145, 200},
      {"PgDn on the last item stays", {scan::kEnd, scan::kPgDn}, 145, 200},
      {"Home after End", {scan::kEnd, scan::kHome}, 1, 1},
      {"PgUp on the top-left item goes a page back",
       {scan::kPgDn, scan::kPgDn, scan::kPgUp, scan::kPgUp},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.currentItem = 1;
    for (std::uint8_t k : c.keys) Key(k);
    Edit();
    ASSERT_TRUE(waiting);
    ExpectPage(c.first, c.highlighted, 200);
  }
}

TEST_F(ListScreenTest, UpOnTheFirstItemIsRefused) {
  SetNumberedWords(5);
  Key(scan::kUp);
  console.Char('x');  // not a key of the screen
  Edit();
  ExpectPage(1, 1, 5);
  EXPECT_EQ(Sounds(), (std::vector<int>{kOpeningSound, kErrorSound, kErrorSound}));
}

TEST_F(ListScreenTest, WrapAroundAtBothEnds) {
  SetNumberedWords(100);
  ctx.wrapAround = true;
  Key(scan::kUp);
  Edit();
  ExpectPage(37, 100, 100);  // moved on by whole columns
  Key(scan::kUp);
  Key(scan::kDown);
  Edit();
  ExpectPage(1, 1, 100);
  EXPECT_EQ(Sounds(), (std::vector<int>{kOpeningSound, kOpeningSound}));
}

TEST_F(ListScreenTest, TheWheelMovesTheHighlightAsUpAndDownDoWithoutTheErrorSound) {
  SetNumberedWords(200);
  struct Case {
    const char* name;
    std::function<void()> input;
    int first, highlighted;
  };
  const Case cases[] = {
      {"a notch an item", [&] { console.Wheel(3); }, 1, 4},
      {"and back", [&] { console.Wheel(3); console.Wheel(-1); }, 1, 3},
      {"past the first item: nothing", [&] { console.Wheel(-2); }, 1, 1},
      {"on the bottom-right item the page moves by one", [&] { Key(scan::kPgDn); console.Wheel(1); }, 2, 73},
      {"on the top-left item it moves back by one",
       [&] { Key(scan::kPgDn); console.Wheel(1); Key(scan::kPgUp); console.Wheel(-1); }, 1, 1},
      {"past the last item: nothing", [&] { Key(scan::kEnd); console.Wheel(2); }, 145, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.currentItem = 1;
    c.input();
    Edit();
    ASSERT_TRUE(waiting);
    ExpectPage(c.first, c.highlighted, 200);
    EXPECT_EQ(Sounds().back(), kOpeningSound);  // no error sound
  }
}

TEST_F(ListScreenTest, MouseOnItemsAndElsewhere) {
  SetNumberedWords(30);
  console.Click(5, 25);  // column 2, row 5: slot 22
  Edit();
  ExpectPage(1, 22, 30);

  console.Click(5, 25);
  console.Click(2, 60);   // where a slot would be, past the last item
  console.Click(1, 30);   // the frame
  console.Click(25, 13);  // between two menu items
  console.Click(22, 30);  // below the list
  console.Press(10, 3, 2);  // the right button alone
  console.Release();
  Edit();
  ExpectPage(1, 22, 30);

  // A drag along the first column carries the highlight.
  console.Press(3, 3);
  console.MoveTo(4, 10);
  console.MoveTo(7, 20);
  console.Release();
  Edit();
  ExpectPage(1, 6, 30);
  EXPECT_EQ(Sounds(), std::vector<int>(3, kOpeningSound));
}

TEST_F(ListScreenTest, ClickOnAnEmptySlotOfTheLastPage) {
  SetNumberedWords(200);
  Key(scan::kEnd);         // items 145 to 200 in slots 1 to 56
  console.Click(10, 60);   // slot 63 would be item 207
  Edit();
  ExpectPage(145, 200, 200);
}

TEST_F(ListScreenTest, DragAlongTheScrollBarToItsEnds) {
  SetNumberedWords(200);
  console.Press(20, 40);
  console.MoveTo(20, 78);  // the last track cell: the last item
  console.Release();
  Edit();
  ExpectPage(145, 200, 200);
  EXPECT_EQ(Frame(20, 20), BottomRow("←" + Repeat("░", 75) + "▓→"));

  ctx.currentItem = 150;
  console.Press(20, 40);
  console.MoveTo(20, 3);  // the first track cell: the first item
  console.Release();
  console.Esc();
  Edit();
  EXPECT_FALSE(waiting);
  EXPECT_EQ(ctx.currentItem, 1);
}

TEST_F(ListScreenTest, PressWaitingBehindAKeyGoesToTheList) {
  SetNumberedWords(200);
  console.SetGap(0);
  Key(scan::kDown);
  console.Click(4, 3);  // item 3, not a drag on the scroll bar
  Edit();
  ExpectPage(1, 3, 200);
}

TEST_F(ListScreenTest, AreaRestoredAndPositionHandedBack) {
  SetNumberedWords(40000);
  const ScreenMemory before = console.Screen();
  Key(scan::kEnd);
  console.Esc();
  ASSERT_TRUE(Edit());
  ASSERT_FALSE(waiting);
  EXPECT_EQ(result, EditingResult::Proceed);
  // The highlighted position in the 16-bit field, and the list area given back; the menu
  // bar below it stays.
  EXPECT_EQ(static_cast<std::uint16_t>(ctx.currentItem), 40000);
  for (int r = 1; r <= 21; ++r) EXPECT_EQ(console.Screen().RowText(r), before.RowText(r)) << r;
  EXPECT_EQ(Attr(10, 10), 0x17);
  EXPECT_EQ(Text(25, 2, 11), "  Proceed  ");

  // The next screen starts on the position handed back.
  Key(scan::kUp);
  Edit();
  // The page of End: items 39943 to 40000.
  EXPECT_EQ(Text(SlotRow(57), SlotColumn(57), 6), "W39999");
  EXPECT_EQ(Attr(SlotRow(57), SlotColumn(57)), kHighlight);
}

TEST_F(ListScreenTest, KeptScreenIsNotSavedAndAFailedSaveReturnsAtOnce) {
  SetNumberedWords(3);
  ctx.keepScreen = true;
  console.Esc();
  ASSERT_TRUE(Edit());
  EXPECT_EQ(Text(2, 3, 6), "W00001");  // left standing
  EXPECT_TRUE(ui.savedAreas.empty());

  ctx.keepScreen = false;
  ctx.bottomRow = 26;  // cannot be saved
  result = static_cast<EditingResult>(5);  // no result a screen gives
  changeCount = 9;
  const std::string screenBefore = console.Screen().RowText(3);
  ASSERT_TRUE(Edit());
  EXPECT_FALSE(waiting);
  EXPECT_EQ(result, static_cast<EditingResult>(5));
  EXPECT_EQ(changeCount, 9);
  EXPECT_EQ(console.Screen().RowText(3), screenBefore);
  EXPECT_EQ(Sounds(), (std::vector<int>{kOpeningSound, kErrorSound}));
}

TEST_F(ListScreenTest, MonochromeAttributes) {
  SetWords({{"ADAMS", 0, -1}, {"BROWN", 2}, {"CLARK", 3, 1}});
  ctx.normalAttr = 7, ctx.highlightAttr = 112, ctx.markedAttr = 15;
  Key(scan::kDown);
  Edit();
  EXPECT_EQ(Attr(2, 3), 15);
  EXPECT_EQ(Attr(3, 3), 112);
  EXPECT_EQ(Attr(4, 3), 15);
  Key(scan::kUp);
  Edit();
  EXPECT_EQ(Attr(2, 3), 112 + 128);
}

// The change review: one column of 50, a vertical scroll bar past 18 lines.
class ReviewListTest : public EditingFixture {
 protected:
  void Deletions(int n) {
    SetNumberedWords(n + 1);
    std::vector<std::pair<int, int>> records;
    for (int i = 1; i <= n; ++i) records.push_back({i, 0});
    dir.Write("CHANGES.LST", Records(records));
  }
  static std::string Line(int i) {
    std::string digits = std::to_string(i);
    return "W" + std::string(5 - digits.size(), '0') + digits + "           to be deleted               ";
  }
  // Rows 1 to 20 with lines first.. in the column of 50 and, in the right frame column
  // between the corners, `right` (18 glyphs: the frame line or the scroll bar).
  static std::string ListFrame(int first, int n, const std::vector<std::string>& right) {
    std::string frame = "┌" + Repeat("─", 78) + "┐\n";
    for (int slot = 1; slot <= 18; ++slot) {
      const int line = first + slot - 1;
      const std::string text = line <= n ? Line(line) + "     " : std::string(50, ' ');
      frame += "│ " + text + Repeat(" ", 27) + right[static_cast<std::size_t>(slot - 1)] + "\n";
    }
    return frame + "└" + Repeat("─", 78) + "┘\n";
  }
  static std::vector<std::string> FrameLine() { return std::vector<std::string>(18, "│"); }
  // The vertical scroll bar: arrows on rows 2 and 19, the thumb on track row `thumb`.
  static std::vector<std::string> Bar(int thumb) {
    std::vector<std::string> bar(18, "░");
    bar.front() = "↑";
    bar.back() = "↓";
    bar[static_cast<std::size_t>(thumb - 2)] = "▓";
    return bar;
  }
  void ExpectLines(int first, int highlighted, int n) {
    for (int slot = 1; slot <= 18; ++slot) {
      const int line = first + slot - 1;
      const int row = slot + 1;
      if (line > n) {
        ASSERT_EQ(Text(row, 3, 50), std::string(50, ' ')) << "row " << row;
        for (int c = 3; c <= 52; ++c) ASSERT_EQ(Attr(row, c), kNormal) << row << ":" << c;
        continue;
      }
      ASSERT_EQ(Text(row, 3, 50), Line(line) + "     ") << "row " << row;
      EXPECT_EQ(Attr(row, 52), line == highlighted ? kHighlight : kNormal) << "line " << line;
    }
  }
};

TEST_F(ReviewListTest, OneChangeOneLine) {
  Deletions(1);
  Review(1);
  ASSERT_TRUE(waiting);
  ExpectLines(1, 1, 1);
  EXPECT_EQ(Frame(1, 20), ListFrame(1, 1, FrameLine()));  // no scroll bar
  EXPECT_EQ(Frame(25, 25), RowWith({{2, "  Proceed  "}, {15, "  Delete Change  "}, {70, "  Quit  "}}));
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(ReviewListTest, NineteenChangesScroll) {
  Deletions(19);
  Review(19);
  ASSERT_TRUE(waiting);
  ExpectLines(1, 1, 19);
  EXPECT_EQ(Frame(1, 20), ListFrame(1, 19, Bar(3)));

  Keys(scan::kDown, 18);  // Down on line 18 moves the list by one line
  Review(19);
  ExpectLines(2, 19, 19);
  EXPECT_EQ(Frame(1, 20), ListFrame(2, 19, Bar(18)));

  Key(scan::kPgDn);
  Review(19);
  ExpectLines(1, 18, 19);
  Keys(scan::kPgDn, 2);  // line 19 alone at the top; no trace of the old highlight
  Review(19);
  ExpectLines(19, 19, 19);

  Key(scan::kRight);  // a page of 18
  Review(19);
  ExpectLines(19, 19, 19);
  Key(scan::kEnd);
  Key(scan::kLeft);
  Review(19);
  ExpectLines(1, 1, 19);
}

TEST_F(ReviewListTest, TheWheelScrollsTheReviewLineByLine) {
  Deletions(19);
  console.Wheel(18);  // the notch on line 18 moves the list by one line
  Review(19);
  ExpectLines(2, 19, 19);
  console.Wheel(18);
  console.Wheel(-20);  // back up, by one line on the top line, and silent past line 1
  Review(19);
  ExpectLines(1, 1, 19);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(ReviewListTest, DragAlongTheVerticalBar) {
  Deletions(40);
  console.Press(10, 80);
  console.MoveTo(18, 80);  // the last track cell: the last line
  console.Release();
  Review(40);
  ExpectLines(37, 40, 40);  // moved by whole pages of 18 from line 1
  ctx.currentItem = 30;
  console.Press(10, 80);
  console.MoveTo(3, 80);
  console.Release();
  console.Esc();
  Review(40);
  EXPECT_EQ(ctx.currentItem, 1);
  EXPECT_EQ(result, EditingResult::Proceed);
}

}  // namespace
}  // namespace vorkel::testing
