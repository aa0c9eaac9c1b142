// Moving through the name list of a whole run with keys and the mouse: where the highlight
// lands, paging, the scroll bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

constexpr int kHighlight = 79;  // bright white on red

// A database of n words: A001, A002, ... and NAME last in the alphabet, each used once.
DatabaseBuilder Words(int n) {
  DatabaseBuilder db;
  db.words.push_back("NAME");
  for (int i = 1; i < n; ++i) {
    std::string word = std::to_string(1000 + i);
    word[0] = 'A';
    db.words.push_back(word);
  }
  db.UseEveryWordOnce();
  return db;
}

// The slot cells of the page (4 columns of 19 from column 3, rows 2 to 19) that show the
// highlight.
std::vector<std::pair<int, int>> Highlighted(const ProgramRun& run) {
  std::vector<std::pair<int, int>> cells;
  for (int column : {3, 22, 41, 60})
    for (int row = 2; row <= 19; ++row)
      if (run.Attr(row, column) == kHighlight) cells.emplace_back(row, column);
  return cells;
}

TEST(EditorNavigation, KeysAndMouseMoveTheHighlightAndThePage) {
  struct Case {
    const char* name;
    int words;
    std::function<void(HeadlessConsole&)> input;
    std::pair<int, int> cell;  // where the highlight ends
    std::string firstSlot;     // the text in slot 1 (row 2, column 3)
  };
  using C = HeadlessConsole&;
  const Case cases[] = {
      {"start", 73, [](C) {}, {2, 3}, "A001"},
      {"End", 73, [](C c) { c.Extended(scan::kEnd); }, {2, 60}, "A019"},
      {"End, Home", 73, [](C c) { c.Extended(scan::kEnd); c.Extended(scan::kHome); }, {2, 3}, "A001"},
      {"PgDn once: the bottom-right item", 73, [](C c) { c.Extended(scan::kPgDn); }, {19, 60}, "A001"},
      {"PgDn twice: one page on", 73, [](C c) { c.Extended(scan::kPgDn); c.Extended(scan::kPgDn); }, {2, 60}, "A019"},
      {"Down at the bottom-right item moves the page by one", 73,
       [](C c) { c.Extended(scan::kPgDn); c.Extended(scan::kDown); }, {19, 60}, "A002"},
      {"Right on the last column moves it by a column", 73,
       [](C c) { for (int i = 0; i < 4; ++i) c.Extended(scan::kRight); }, {2, 60}, "A019"},
      {"a click on an item", 73, [](C c) { c.Click(5, 25); }, {5, 22}, "A001"},
      {"a drag along the scroll bar to its last track cell", 73,
       [](C c) { c.Press(20, 3); c.MoveTo(20, 40); c.MoveTo(20, 78); c.Release(); }, {2, 60}, "A019"},
      {"a drag back to the first track cell", 73,
       [](C c) { c.Extended(scan::kEnd); c.Press(20, 50); c.MoveTo(20, 3); c.Release(); }, {2, 3}, "A001"},
      {"the wheel: a notch an item", 73, [](C c) { c.Wheel(3); }, {5, 3}, "A001"},
      {"the wheel at the bottom-right item moves the page by one", 73,
       [](C c) { c.Extended(scan::kPgDn); c.Wheel(1); }, {19, 60}, "A002"},
      {"ten items: Right from 5 goes to 10", 10,
       [](C c) { for (int i = 0; i < 4; ++i) c.Extended(scan::kDown); c.Extended(scan::kRight); }, {11, 3}, "A001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    ProgramRun run;
    const std::string dir = Words(c.words).WriteTo(data);
    TypeDirectory(run.console, dir);
    run.console.Char('0');
    run.console.Pause(1000);
    c.input(run.console);
    EXPECT_TRUE(run.Run().Waiting());
    EXPECT_EQ(Highlighted(run), (std::vector<std::pair<int, int>>{c.cell}));
    EXPECT_EQ(run.Text(2, 3, 4), c.firstSlot);
  }
}

TEST(EditorNavigation, TheScrollBarStandsOnlyWhenTheListDoesNotFit) {
  for (const int words : {72, 73}) {
    TempDir data;
    ProgramRun run;
    TypeDirectory(run.console, Words(words).WriteTo(data));
    run.console.Char('0');
    run.console.Pause(1000);
    EXPECT_TRUE(run.Run().Waiting());
    if (words == 72) {
      EXPECT_EQ(run.Frame(20, 20), "└" + Repeat("─", 78) + "┘\n");
    } else {
      // Arrows in columns 2 and 79, the thumb on the first track cell.
      EXPECT_EQ(run.Frame(20, 20), "└←▓" + Repeat("░", 75) + "→┘\n");
    }
  }
}

TEST(EditorNavigation, UpOnTheFirstItemSoundsTheErrorSound) {
  TempDir data;
  ProgramRun run;
  TypeDirectory(run.console, Words(10).WriteTo(data));
  run.console.Char('0');
  run.console.Pause(1000);
  run.console.Extended(scan::kUp);
  EXPECT_TRUE(run.Run().Waiting());
  ASSERT_FALSE(run.console.Sounds().empty());
  EXPECT_EQ(run.console.Sounds().front(), 1);  // the editor opening
  EXPECT_EQ(run.console.Sounds().back(), 11);
  EXPECT_EQ(Highlighted(run), (std::vector<std::pair<int, int>>{{2, 3}}));
}

// The wheel moves only the highlight of the list screens: on the title screen, the menus
// and the line editor its notches are as if they had not come (on the title screen any
// key would quit, in the line editor it would type).
TEST(EditorNavigation, TheWheelDoesNothingElsewhere) {
  TempDir data;
  ProgramRun run;
  const std::string dir = Words(10).WriteTo(data);
  run.console.Wheel(2);  // the title screen
  run.console.Extended(scan::kF1);
  run.console.Wheel(-1);  // the location menu
  run.console.Char('1');
  run.console.Wheel(1);  // the typed directory
  run.console.Type(dir);
  run.console.Enter();
  run.console.Wheel(3);  // the rules menu
  run.console.Char('0');
  run.console.Pause(1000);
  run.console.Wheel(1);   // the name list: A002
  run.console.Enter();    // Edit Name
  run.console.Wheel(2);   // the line editor
  run.console.Type("B");
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(run.Text(21, 35, 26), "Old Name: A002            ");
  EXPECT_EQ(run.Text(24, 35, 12), "New Name: B ");
  const std::vector<int> sounds = run.console.Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 11), 0);  // no error sound anywhere
}

}  // namespace
}  // namespace vorkel::testing
