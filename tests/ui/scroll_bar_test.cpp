// The scroll bar: geometry and drawing, the thumb's scale, and following the mouse.

#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/headless_console.h"
#include "ui/input.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

constexpr char kTrack = '\xb0', kThumb = '\xb2';
constexpr std::uint8_t kHighlight = 79, kMarked = 49;  // the colour display's attributes

// A screen with the list screens' rectangle (rows 1-20, columns 1-80), so that the
// horizontal bar lies on row 20 (arrows at columns 2 and 79, track columns 3 to 78)
// and the vertical one on column 80 (arrows at rows 2 and 19, track rows 3 to 18).
// Scripted input comes without pauses unless a case asks for one.
struct Bench {
  explicit Bench(int mouseButtons = 2) : con(mouseButtons), ui(con) {
    con.SetGap(0);
    InitScreenContext(ui, ctx);
    ctx.topRow = 1;
    ctx.leftColumn = 1;
    ctx.bottomRow = 20;
    ctx.rightColumn = 80;
  }
  void Run(std::int16_t kind = 1) { ScrollBar(ui, ctx, kind, total, position); }

  std::string Row(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) s += static_cast<char>(con.Screen().At(row, c).ch);
    return s;
  }
  std::string Column(int column, int from, int to) const {
    std::string s;
    for (int r = from; r <= to; ++r) s += static_cast<char>(con.Screen().At(r, column).ch);
    return s;
  }
  // The track cell showing the thumb on row 20 (or column 80): 0 for none, -1 for several.
  int Thumb(bool vertical = false) const {
    const std::string track = vertical ? Column(80, 3, 18) : Row(20, 3, 78);
    const auto first = track.find(kThumb);
    if (first == std::string::npos) return 0;
    if (track.find(kThumb, first + 1) != std::string::npos) return -1;
    return static_cast<int>(first) + 1;
  }

  HeadlessConsole con;
  Ui ui;
  ScreenContext ctx;
  std::int32_t total = 100;
  std::int32_t position = 1;
};

std::string Bar(int thumb, int track = 76, char first = '\x1b', char second = '\x1a') {
  std::string s(static_cast<std::size_t>(track), kTrack);
  if (thumb > 0) s[static_cast<std::size_t>(thumb - 1)] = kThumb;
  return first + s + second;
}

TEST(ScrollBar, HorizontalBarOnTheBottomRow) {
  Bench b;
  b.Run();
  EXPECT_EQ(b.Row(20, 1, 80), " " + Bar(1) + " ");
  const ScreenMemory& s = b.con.Screen();
  EXPECT_EQ(s.At(20, 1).attr, 7);
  EXPECT_EQ(s.At(20, 2).attr, kHighlight);
  EXPECT_EQ(s.At(20, 3).attr, kMarked);
  EXPECT_EQ(s.At(20, 4).attr, kHighlight);
  EXPECT_EQ(s.At(20, 78).attr, kHighlight);
  EXPECT_EQ(s.At(20, 79).attr, kHighlight);
  EXPECT_EQ(s.At(20, 80).attr, 7);
  EXPECT_EQ(b.Row(19, 1, 80), std::string(80, ' '));
  EXPECT_FALSE(PointerVisible(b.ui));
}

TEST(ScrollBar, KindChoosesTheEdge) {
  struct Case {
    std::int16_t kind;
    bool vertical;
    int line;  // row or column of the bar
  };
  const Case cases[] = {{0, false, 1}, {1, false, 20}, {-4, false, 20}, {2, true, 1}, {3, true, 80}, {9, true, 80}};
  for (const Case& c : cases) {
    Bench b;
    b.Run(c.kind);
    if (c.vertical) {
      EXPECT_EQ(b.Column(c.line, 1, 20), " " + Bar(1, 16, '\x18', '\x19') + " ") << c.kind;
    } else {
      EXPECT_EQ(b.Row(c.line, 1, 80), " " + Bar(1) + " ") << c.kind;
    }
  }
}

TEST(ScrollBar, ThumbScale) {
  struct Case {
    std::int32_t total, position;
    int thumb;
    std::int32_t totalOut, positionOut;
  };
  const Case cases[] = {
      {100, 1, 1, 100, 1},
      {100, 100, 76, 100, 100},
      {100, 50, 38, 100, 50},
      {0, 1, 1, 1, 1},  // no total is one position
      {-7, 1, 1, 1, 1},
      {152, 3, 2, 152, 3},  // 1.5, 2.5 and 3.5 cells: halves go to the even cell
      {152, 5, 2, 152, 5},
      {152, 7, 4, 152, 7},
      {10, 2, 15, 10, 2},  // fewer positions than cells spread them out
      {10, 10, 76, 10, 10},
      {24, 9, 29, 24, 9},  // 28.5 exactly, but above it in single precision
      {328, 41, 9, 328, 41},  // 9.5 exactly, but below it in single precision
      {100, 120, 76, 100, 100},  // beyond the end: the last position
      {10, -1, 1, 10, -1},  // negative: drawn for -position, left as it is
      {152, -7, 4, 152, -7},
  };
  for (const Case& c : cases) {
    Bench b;
    b.total = c.total;
    b.position = c.position;
    b.Run();
    EXPECT_EQ(b.Thumb(), c.thumb) << c.total << " " << c.position;
    EXPECT_EQ(b.total, c.totalOut) << c.total << " " << c.position;
    EXPECT_EQ(b.position, c.positionOut) << c.total << " " << c.position;
  }
}

TEST(ScrollBar, HorizontalBarIsRedrawnWhole) {
  Bench b;
  b.Run();
  for (int c = 1; c <= 80; ++c) b.con.Screen().At(20, c) = Cell{'x', 7};
  b.position = 100;
  b.Run();
  EXPECT_EQ(b.Row(20, 1, 80), "x" + Bar(76) + "x");
  EXPECT_EQ(b.con.Screen().At(20, 40).attr, kHighlight);
}

TEST(ScrollBar, VerticalBarOnTheRightColumn) {
  Bench b;
  b.total = 32;  // two positions a cell
  b.Run(3);
  EXPECT_EQ(b.Column(80, 1, 20), " " + Bar(1, 16, '\x18', '\x19') + " ");
  EXPECT_EQ(b.con.Screen().At(2, 80).attr, kHighlight);
  EXPECT_EQ(b.con.Screen().At(3, 80).attr, kMarked);
  EXPECT_EQ(b.con.Screen().At(19, 80).attr, kHighlight);

  // Once its first arrow is on the screen the bar is not redrawn: the thumb is found
  // where the screen shows it and only the two cells concerned change.
  ScreenMemory& s = b.con.Screen();
  s.At(3, 80).ch = static_cast<std::uint8_t>(kTrack);
  s.At(8, 80).ch = static_cast<std::uint8_t>(kThumb);
  s.At(12, 80).ch = 'X';
  b.position = 32;
  b.Run(3);
  std::string expected = Bar(16, 16, '\x18', '\x19');
  expected[10] = 'X';
  EXPECT_EQ(b.Column(80, 2, 19), expected);

  // The track follows the pointer's row, wherever its column.
  b.con.Press(10, 80);
  b.con.MoveTo(11, 5);
  b.con.Release();
  b.Run(3);
  EXPECT_EQ(b.position, 18);
  EXPECT_EQ(b.Thumb(true), 9);
}

TEST(ScrollBar, DragAlongTheTrack) {
  struct Case {
    const char* name;
    std::int32_t total;
    std::function<void(HeadlessConsole&)> script;
    std::int32_t position;
  };
  const Case cases[] = {
      {"onto the first track cell", 100, [](HeadlessConsole& c) { c.Press(20, 50); c.MoveTo(20, 3); c.Release(); }, 1},
      {"onto the last, off the bar's row", 100,
       [](HeadlessConsole& c) { c.Press(20, 10); c.MoveTo(12, 78); c.Release(); }, 100},
      {"the middle", 100, [](HeadlessConsole& c) { c.Click(20, 40); }, 50},
      {"off the track: the drag keeps its place", 100,
       [](HeadlessConsole& c) { c.Press(20, 40); c.MoveTo(20, 1); c.Release(); }, 50},
      {"onto an arrow and released there: one step", 100,
       [](HeadlessConsole& c) { c.Press(20, 40); c.MoveTo(20, 79); c.Release(); }, 51},
      {"half a position: even", 38, [](HeadlessConsole& c) { c.Click(20, 7); }, 2},
      {"13.5 exactly, below it in single precision", 27, [](HeadlessConsole& c) { c.Click(20, 40); }, 13},
      {"20.5 exactly, above it in single precision", 41, [](HeadlessConsole& c) { c.Click(20, 40); }, 21},
  };
  for (const Case& c : cases) {
    Bench b;
    b.total = c.total;
    b.position = 1;
    c.script(b.con);
    b.Run();
    EXPECT_EQ(b.position, c.position) << c.name;
    EXPECT_TRUE(b.con.ScriptDone()) << c.name;  // followed until the button came up
    Bench expected;
    expected.total = c.total;
    expected.position = c.position;
    expected.Run();
    EXPECT_EQ(b.Thumb(), expected.Thumb()) << c.name;
  }
}

TEST(ScrollBar, ArrowsStepOnePositionACall) {
  struct Case {
    const char* name;
    int column;
    bool hold;
    std::int32_t from, to;
  };
  const Case cases[] = {
      {"click on the first arrow", 2, false, 50, 49},
      {"click on the second arrow", 79, false, 50, 51},
      {"first arrow held at 1", 2, true, 1, 1},
      {"second arrow held at the total", 79, true, 100, 100},
      {"second arrow held", 79, true, 50, 51},
  };
  for (const Case& c : cases) {
    Bench b;
    b.position = c.from;
    b.con.Press(20, c.column);
    if (c.hold) b.con.Pause(5000);
    b.con.Release();
    b.Run();
    EXPECT_EQ(b.position, c.to) << c.name;
    EXPECT_NE(b.con.ScriptDone(), c.hold) << c.name;  // a held button is still down
  }

  // Held, each call steps once, after waiting on the clock for about two ticks (55 ms
  // each); a keystroke typed meanwhile is left alone.
  Bench b;
  b.position = 50;
  b.con.Press(20, 79);
  b.con.Char('x');
  b.con.Pause(5000);
  for (int step = 1; step <= 3; ++step) {
    const std::uint64_t before = b.con.Milliseconds();
    b.Run();
    const std::uint64_t waited = b.con.Milliseconds() - before;
    EXPECT_EQ(b.position, 50 + step);
    EXPECT_GE(waited, 50u);
    EXPECT_LE(waited, 130u);
  }
  EXPECT_EQ(b.Thumb(), 40);
  EXPECT_EQ(PollKeyCode(b.ui), 'x');
}

TEST(ScrollBar, RightButtonEndsTheFollowing) {
  Bench b;
  b.con.Press(20, 30);
  b.con.MoveTo(20, 40);
  b.con.Press(20, 40, 2);  // the right button joins the left
  b.con.MoveTo(20, 60);
  b.con.Release();
  b.Run();
  EXPECT_EQ(b.position, 50);
  EXPECT_EQ(b.Thumb(), 38);

  // The right button alone on an arrow makes no step.
  Bench right;
  right.position = 50;
  right.con.Press(20, 79, 2);
  right.con.Release();
  right.Run();
  EXPECT_EQ(right.position, 50);
}

TEST(ScrollBar, DrawsOnlyWithoutAButtonOrForANegativePosition) {
  // Negative: the thumb is drawn and the bar returns at once, the left button down.
  Bench held;
  held.con.Press(20, 40);
  held.con.Pause(1000);
  held.con.Release();
  held.position = -5;
  held.Run();
  EXPECT_EQ(held.position, -5);
  EXPECT_EQ(held.Thumb(), 4);
  EXPECT_EQ(held.con.Milliseconds(), 0u);

  // No button down: drawn, and a key typed meanwhile is still there for the caller.
  Bench typed;
  typed.con.Char('x');
  typed.position = 10;
  typed.Run();
  EXPECT_EQ(typed.position, 10);
  EXPECT_EQ(typed.Thumb(), 8);
  EXPECT_EQ(PollKeyCode(typed.ui), 'x');

  // No mouse.
  Bench mouseless(0);
  mouseless.con.Click(20, 40);
  mouseless.position = 10;
  mouseless.Run();
  EXPECT_EQ(mouseless.position, 10);
  EXPECT_EQ(mouseless.Thumb(), 8);
}

TEST(ScrollBar, ShortBars) {
  // Two cells: the arrows only, and the mouse does nothing.
  Bench two;
  two.ctx.leftColumn = 10;
  two.ctx.rightColumn = 13;
  two.total = 5;
  two.position = 3;
  two.con.Click(20, 11);
  two.Run();
  EXPECT_EQ(two.Row(20, 9, 14), "  \x1b\x1a  ");
  EXPECT_EQ(two.position, 3);
  EXPECT_EQ(two.total, 5);

  // One cell: nothing at all.
  Bench one;
  one.ctx.leftColumn = 10;
  one.ctx.rightColumn = 12;
  one.Run();
  EXPECT_EQ(one.Row(20, 1, 80), std::string(80, ' '));
}

}  // namespace
}  // namespace vorkel
