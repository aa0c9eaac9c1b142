// Key codes, input events and the mouse services.

#include "ui/input.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "platform/us_keyboard.h"

namespace vorkel {
namespace {

// Puts a Ui on a console whose input each test queues itself, with the mouse reset before the
// first event. console is declared before ui because members are built in that order and ui is
// built from it.
struct InputFixture : ::testing::Test {
  InputFixture() : ui(console) {
    console.SetGap(0);
    ResetMouse(ui);
  }
  HeadlessConsole console;
  Ui ui;
};

TEST_F(InputFixture, KeyCodes) {
  struct Case {
    const char* name;
    KeyStroke key;
    KeyCode code;
  };
  // An extended key gives 256 times its scan code as a signed 16-bit value: F1 gives 256 * 59 =
  // 15104, while 256 * 132 = 33792 is too large and becomes 33792 - 65536 = -31744. Other keys
  // give their character, also when a 224 comes with it.
  const Case cases[] = {
      {"F1", ExtendedKey(59), static_cast<KeyCode>(256 * 59)},
      {"Left", ExtendedKey(75), static_cast<KeyCode>(256 * 75)},
      {"Ctrl+PgUp is negative", ExtendedKey(132, 4), static_cast<KeyCode>(-31744)},
      {"Enter", KeyStrokeForCharacter(13), 13},
      {"Esc", KeyStrokeForCharacter(27), 27},
      {"Backspace", KeyStrokeForCharacter(8), 8},
      {"keypad Enter", KeyStroke{13, 224, 0}, 13},
      {"e acute", KeyStroke{130, 0, 0}, 130},
  };
  for (const Case& c : cases) {
    console.Key(c.key);
    EXPECT_EQ(PollKeyCode(ui), c.code) << c.name;
  }
  // With the queue used up, a poll answers 0 instead of waiting.
  EXPECT_EQ(PollKeyCode(ui), 0);
}

TEST_F(InputFixture, InputEventsFromKeys) {
  struct Case {
    const char* name;
    KeyStroke key;
    int scan, character, shift;
    std::string text;
  };
  // The 224 of grey and keypad keys must not reach the event. Alt with a digit comes in as 120 or
  // so and leaves as the digit key's own scan code, 124 - 118 = 6 and 129 - 118 = 11, but 130
  // stays. Of the shift bits 0x32, 2 remains. An extended key's text is a zero byte followed by
  // the scan code.
  const Case cases[] = {
      {"letter", KeyStrokeForCharacter('a'), 30, 'a', 0, "a"},
      {"shifted letter", KeyStrokeForCharacter('A'), 30, 'A', 2, "A"},
      {"grey Up", KeyStroke{224, 72, 0}, 72, 0, 0, std::string{'\0', 72}},
      {"keypad Enter", KeyStroke{13, 224, 0}, 28, 13, 0, "\r"},
      {"Alt+5", ExtendedKey(124, 8), 6, 0, 8, std::string{'\0', 6}},
      {"Alt+0", ExtendedKey(129, 8), 11, 0, 8, std::string{'\0', 11}},
      {"Alt+- untouched", ExtendedKey(130, 8), 130, 0, 8, std::string{'\0', static_cast<char>(130)}},
      {"Ctrl+Break", KeyStroke{0, 0, 4}, 70, 0, 4, std::string{'\0', 70}},
      {"high shift bits dropped", KeyStroke{'x', 45, 0x32}, 45, 'x', 2, "x"},
  };
  for (const Case& c : cases) {
    console.Key(c.key);
    const InputEvent event = ReadInputEvent(ui);
    ASSERT_TRUE(event.IsKey()) << c.name;
    EXPECT_EQ(event.key.scan, c.scan) << c.name;
    EXPECT_EQ(event.key.character, c.character) << c.name;
    EXPECT_EQ(event.key.shiftFlags, c.shift) << c.name;
    EXPECT_EQ(event.key.Text(), c.text) << c.name;
  }
  EXPECT_TRUE(ReadInputEvent(ui).IsNone());
}

TEST_F(InputFixture, MouseEventsExistOnlyWhileAButtonIsDown) {
  // Three things are queued but two events come out: the release ends the reports and gives none
  // itself.
  console.Press(5, 9);
  console.MoveTo(6, 10);
  console.Release();
  InputEvent event = ReadInputEvent(ui);
  ASSERT_TRUE(event.IsMouse());
  EXPECT_EQ(event.mouse, (MouseReport{5, 9, 1}));
  EXPECT_TRUE(event.LeftButton());
  event = ReadInputEvent(ui);
  EXPECT_EQ(event.mouse, (MouseReport{6, 10, 1}));
  EXPECT_TRUE(ReadInputEvent(ui).IsNone());  // released
}

TEST_F(InputFixture, AHeldButtonGivesAnEventOnEveryCall) {
  console.Press(3, 4, 2);
  console.Pause(1000);  // nothing more happens while the button stays down
  for (int i = 0; i < 3; ++i) {
    const InputEvent event = ReadInputEvent(ui);
    ASSERT_TRUE(event.IsMouse());
    EXPECT_EQ(event.mouse, (MouseReport{3, 4, 2}));
    EXPECT_TRUE(event.mouse.Right());
    EXPECT_FALSE(event.LeftButton());
  }
}

TEST_F(InputFixture, AWaitingKeyWinsOverAHeldButton) {
  console.Press(3, 4);
  console.Char('k');
  // The press was queued before the key, so it is reported first; from then on the waiting key
  // goes ahead of the held button.
  EXPECT_TRUE(ReadInputEvent(ui).LeftButton());  // the press
  const InputEvent key = ReadInputEvent(ui);
  ASSERT_TRUE(key.IsKey());
  EXPECT_EQ(key.key.character, 'k');
  EXPECT_TRUE(ReadInputEvent(ui).LeftButton());  // the button is still held
}

TEST_F(InputFixture, WheelNotchesAreEventsOnlyForAReaderThatTakesThem) {
  console.Wheel(-1);
  // A turn of 2 is delivered as two events of 1, so three reads empty both wheel entries.
  console.Wheel(2);
  console.Char('a');
  console.Wheel(1);
  console.Extended(scan::kF1);
  // A reader that takes them gets each notch in turn, then the key.
  EXPECT_EQ(ReadInputEvent(ui, true).wheel, -1);
  EXPECT_EQ(ReadInputEvent(ui, true).wheel, 1);
  EXPECT_EQ(ReadInputEvent(ui, true).wheel, 1);
  EXPECT_EQ(ReadInputEvent(ui, true).key.character, 'a');
  // Any other reader takes them as if they had not come, and neither does a key code.
  const InputEvent next = ReadInputEvent(ui);
  EXPECT_TRUE(next.IsKey() && next.key.IsExtended(scan::kF1));
  console.Wheel(3);
  console.Char('b');
  EXPECT_EQ(WaitKeyCode(ui), 'b');
  // Skipped wheel turns must not leave a button looking pressed.
  EXPECT_FALSE(ui.mouse.pointer.buttons);
}

TEST_F(InputFixture, PollingLoopsWaitInsteadOfSpinning) {
  console.Pause(500);
  console.Char('z');
  EXPECT_EQ(PollKeyCode(ui), 0);  // the first empty poll answers at once
  EXPECT_EQ(console.IdleCalls(), 0);
  EXPECT_EQ(WaitKeyCode(ui), 'z');
  // The wait has to let the console's clock run through the pause before the key can arrive.
  EXPECT_GE(console.Milliseconds(), 500u);
}

TEST_F(InputFixture, WithoutAMouseOnlyKeysArrive) {
  // The argument 0 gives a console without a mouse, so the press queued below never shows up as an
  // event.
  HeadlessConsole noMouse(0);
  noMouse.SetGap(0);
  Ui u(noMouse);
  EXPECT_EQ(ResetMouse(u), 0);
  noMouse.Press(2, 2);
  noMouse.Char('q');
  const InputEvent event = ReadInputEvent(u);
  ASSERT_TRUE(event.IsKey());
  EXPECT_EQ(event.key.character, 'q');
  ShowPointer(u);
  EXPECT_FALSE(PointerVisible(u));
  std::vector<HotZone> zones{{1, 25, 1, 80}};
  // Without a mouse the answer is -1 even though the point lies inside the zone; 0 is the answer
  // for a point that hits no zone.
  EXPECT_EQ(FindHotZone(u, zones, 1, ZoneRange{1, 1}, ScreenPoint{2, 2}), -1);
  WaitButtonsUp(u);  // returns at once
}

TEST_F(InputFixture, PointerVisibilityDoesNotCount) {
  EXPECT_FALSE(PointerVisible(ui));
  HidePointer(ui);
  HidePointer(ui);
  // One show undoes two hides; with a counter the pointer would still be hidden here.
  ShowPointer(ui);
  EXPECT_TRUE(PointerVisible(ui));
  ShowPointer(ui);
  HidePointer(ui);
  EXPECT_FALSE(PointerVisible(ui));
}

TEST_F(InputFixture, FindHotZone) {
  // A zone is top, bottom, left, right, and zones are numbered from 1. Row 2, column 16 lies in
  // both of the first two.
  const std::vector<HotZone> zones{{2, 3, 10, 20}, {2, 3, 15, 30}, {0, 0, 0, 0}, {5, 5, 1, 80}};
  struct Case {
    const char* name;
    int row, column, first, last, expected;
  };
  // The search runs from first to last, and the lowest matching number wins. A zone with top 0
  // stops it, so zone 4 is out of reach from 1 but found when the range starts at 4. A last number
  // beyond the list is allowed, and first above last finds nothing.
  const Case cases[] = {
      {"first of two overlapping", 2, 16, 1, 4, 1},
      {"edges are inside", 3, 30, 1, 4, 2},
      {"range starts later", 2, 16, 2, 4, 2},
      {"a zone with top 0 ends the list", 5, 40, 1, 4, 0},
      {"range beyond the end marker", 5, 40, 4, 9, 4},
      {"empty range", 2, 16, 3, 2, 0},
      {"no zone", 10, 10, 1, 4, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindHotZone(ui, zones, 1, ZoneRange{c.first, c.last}, ScreenPoint{c.row, c.column}), c.expected)
        << c.name;
  const std::vector<HotZone> endFirst{{0, 0, 0, 0}, {1, 25, 1, 80}};
  EXPECT_EQ(FindHotZone(ui, endFirst, 1, ZoneRange{1, 2}, ScreenPoint{3, 3}), 0);
}

TEST_F(InputFixture, ReadMouseReportsPositionAlsoWithButtonsUp) {
  console.Press(7, 8);
  console.Release();
  // Each read takes in one queued change: first the press, then the release, which keeps the
  // position and clears the button.
  EXPECT_EQ(ReadMouse(ui), (MouseReport{7, 8, 1}));
  EXPECT_EQ(ReadMouse(ui), (MouseReport{7, 8, 0}));
}

}  // namespace
}  // namespace vorkel

namespace vorkel {
namespace {

// A waiting key must neither end the loop nor be used up by it, and time still has to pass so that
// the release behind the pause can arrive.
TEST(ReadMouseLoop, WaitsBetweenReadsWhileAKeyIsWaiting) {
  HeadlessConsole console;
  console.SetGap(0);
  Ui ui(console);
  ResetMouse(ui);
  console.Press(3, 3);
  console.Char('k');
  console.Pause(300);
  console.Release();
  int reads = 0;
  while (ReadMouse(ui).Left()) ++reads;
  EXPECT_GE(console.Milliseconds(), 300u);  // the reads waited instead of spinning
  EXPECT_LT(reads, 100);
  EXPECT_EQ(PollKeyCode(ui), 'k');  // the key is still there for the caller
}

}  // namespace
}  // namespace vorkel
