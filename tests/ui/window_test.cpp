// Framed windows: geometry, title and footer placement, the three kinds, the menu's keys,
// hot keys and mouse, and the faults that end the program.

#include "ui/window.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "platform/program_exit.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {
namespace {

struct WindowFixture : ::testing::Test {
  // Preloads a menu that most tests can show as it is. With the gap at zero, scripted input
  // arrives without pauses. Title and footer share the frame's colours here, so a test that has to
  // tell them apart must set others first.
  WindowFixture() : ui(console) {
    console.SetGap(0);
    ResetMouse(ui);
    menu.kind = WindowKind::Menu;
    menu.frameStyle = 2;
    menu.top = 8;
    menu.left = 20;
    menu.frameFg = 14, menu.frameBg = 7;
    menu.textFg = 0, menu.textBg = 7;
    menu.highlightFg = 15, menu.highlightBg = 0;
    menu.titleFg = 14, menu.titleBg = 7;
    menu.footerFg = 14, menu.footerBg = 7;
    menu.choice = 1;
  }
  // Screen columns count from 1 and string offsets from 0, so column 20 reads from offset 19.
  std::string Text(int row, int column, int length) {
    return console.Screen().RowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  int Attr(int row, int column) { return console.Screen().At(row, column).attr; }
  // Runs ShowWindow; answers the exit status when it ended the program, else -1000.
  int Show(const std::vector<std::string>& lines, const std::string& title = "", const std::string& footer = "") {
    // ProgramExit alone becomes a return value. An exception of another type leaves Show, so a
    // test that lets its script run dry has to catch that itself.
    try {
      ShowWindow(ui, menu, lines, title, footer);
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    return -1000;
  }

  // Must stay declared before ui: members are built in declaration order, and ui is constructed
  // from the console.
  HeadlessConsole console;
  Ui ui;
  WindowDescriptor menu;
};

TEST_F(WindowFixture, GeometryFramesAndColours) {
  menu.kind = WindowKind::Display;
  menu.frameStyle = 1;
  EXPECT_EQ(Show({"ab", "cdef"}), -1000);
  // The fixture set choice to 1; a display window waits for nothing and leaves 0.
  EXPECT_EQ(menu.choice, 0);
  // w = 4: columns 20 to 27, rows 8 to 11.
  EXPECT_EQ(Text(8, 20, 8), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(Text(9, 20, 8), "\xB3 ab   \xB3");
  EXPECT_EQ(Text(10, 20, 8), "\xB3 cdef \xB3");
  EXPECT_EQ(Text(11, 20, 8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(Text(9, 28, 1), " ");  // nothing drawn beyond the frame
  EXPECT_EQ(Attr(9, 20), 7 * 16 + 14);
  // The blank on either side of the text belongs to the line, not to the frame, so columns 21 and
  // 26 have the text colours.
  EXPECT_EQ(Attr(9, 21), 7 * 16);
  EXPECT_EQ(Attr(9, 26), 7 * 16);
  EXPECT_EQ(Attr(9, 27), 7 * 16 + 14);
  EXPECT_FALSE(console.Screen().cursor.visible);
}

TEST_F(WindowFixture, TitleAndFooterWidenTheWindowAndAreCentred) {
  menu.kind = WindowKind::Display;
  menu.frameStyle = 0;
  // Colours unlike the frame's (33 against 126) show exactly where the title's cells begin.
  menu.titleFg = 1, menu.titleBg = 2;
  EXPECT_EQ(Show({"x"}, "TITLE", "ab"), -1000);
  // w = 5: the title starts at left + 2; the footer at (40 + 5 + 4 - 2) / 2 = 23.
  EXPECT_EQ(Text(8, 20, 9), "  TITLE  ");
  EXPECT_EQ(Attr(8, 22), 2 * 16 + 1);
  EXPECT_EQ(Attr(8, 21), 7 * 16 + 14);
  EXPECT_EQ(Text(10, 23, 2), "ab");
}

TEST_F(WindowFixture, OffScreenWindowsAreRefused) {
  menu.kind = WindowKind::Display;
  struct Case {
    int top, left;
    std::vector<std::string> lines;
    bool fits;
  };
  const std::string wide(73, 'x');  // right = left + 73 + 3
  // The bottom row is top + lines + 1 and the right column left + w + 3. One line at top 23 ends
  // on row 25 and fits, at top 24 it would need row 26; 73 characters at left 4 end in column 80,
  // at left 5 in 81. Row and column 0 are refused as well.
  const Case cases[] = {
      {23, 1, {"a"}, true},  {24, 1, {"a"}, false}, {1, 4, {wide}, true}, {1, 5, {wide}, false},
      {0, 1, {"a"}, false},  {1, 0, {"a"}, false},
  };
  for (const Case& c : cases) {
    // A new console for each case, because the message is expected on row 1 and an earlier one
    // would already have moved the cursor.
    HeadlessConsole fresh;
    Ui freshUi(fresh);
    WindowDescriptor w = menu;
    w.top = static_cast<std::int16_t>(c.top);
    w.left = static_cast<std::int16_t>(c.left);
    int status = -1000;
    try {
      ShowWindow(freshUi, w, c.lines, "", "");
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    if (c.fits) {
      EXPECT_EQ(status, -1000) << c.top << "," << c.left;
    } else {
      EXPECT_EQ(status, kExitFatal) << c.top << "," << c.left;
      EXPECT_EQ(fresh.Screen().RowText(1).substr(0, 45), "Error: Windows - part of window is off screen");
      EXPECT_EQ(fresh.Screen().cursor.row, 2);  // the message ends with a line break
    }
  }
}

TEST_F(WindowFixture, DescriptionFaultsInTheirOrder) {
  // Empty list and bad numbering come first, then the position, then the frame style.
  menu.frameStyle = 3;
  // With the empty list, this call has three faults at once, so the message shown tells which
  // check runs first.
  menu.top = 30;
  EXPECT_EQ(Show({}), kExitFatal);
  EXPECT_EQ(Text(1, 1, 51), "Error: Windows - text array dimensioned incorrectly");

  HeadlessConsole other;
  Ui otherUi(other);
  try {
    // The list has a line this time, but the 0 beside it is refused with the same message, still
    // ahead of the bad top row of 30.
    ShowWindow(otherUi, menu, WindowLines{{"a"}, 0}, "", "");
    FAIL();
  } catch (const ProgramExit&) {
  }
  EXPECT_EQ(other.Screen().RowText(1).substr(0, 51), "Error: Windows - text array dimensioned incorrectly");

  HeadlessConsole third;
  Ui thirdUi(third);
  // A valid row again, leaving frame style 3 as the only fault.
  menu.top = 8;
  try {
    ShowWindow(thirdUi, menu, {"a"}, "", "");
    FAIL();
  } catch (const ProgramExit&) {
  }
  EXPECT_EQ(third.Screen().RowText(1).substr(0, 41), "Error: Windows - Edge line type incorrect");
}

TEST_F(WindowFixture, HotKeysAreTheFirstCharactersNotYetTaken) {
  // "Print" takes P, "  paste" (leading blanks removed, upper-cased) takes A, "pa" has
  // nothing left and the menu is refused after the window is drawn.
  console.Char('a');
  // P went to the first line, so 'a' can only mean the second.
  EXPECT_EQ(Show({"Print", "  paste"}), -1000);
  EXPECT_EQ(menu.choice, 2);

  HeadlessConsole fresh;
  Ui freshUi(fresh);
  ResetMouse(freshUi);
  // The call above left 2 here.
  menu.choice = 1;
  int status = -1000;
  try {
    ShowWindow(freshUi, menu, {"Print", "paste", "pa"}, "", "");
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, kExitFatal);
  // The third line is on row 8 + 3 = 11. Offset 20 is column 21, just inside the frame, and the
  // seven cells are w = 5 plus a blank on each side.
  EXPECT_EQ(fresh.Screen().RowText(11).substr(20, 7), " pa    ");  // drawn first
  // All rows are joined so that the search doesn't depend on where the message was written.
  const std::string all = [&] {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += fresh.Screen().RowText(r);
    return s;
  }();
  EXPECT_NE(all.find("Error: Windows - No unique character"), std::string::npos);
}

TEST_F(WindowFixture, AnEmptyLineFailsOnlyInAMenu) {
  // An empty line has no character to serve as hot key; the display window below needs none and
  // accepts the same lines.
  EXPECT_EQ(Show({"one", ""}), kExitFatal);
  HeadlessConsole fresh;
  Ui freshUi(fresh);
  menu.kind = WindowKind::Display;
  ShowWindow(freshUi, menu, {"one", ""}, "", "");
  EXPECT_EQ(menu.choice, 0);
}

TEST_F(WindowFixture, MenuKeys) {
  struct Case {
    const char* name;
    std::vector<KeyStroke> keys;
    int initialChoice;
    int result;
    int highlighted;
  };
  const Case cases[] = {
      {"Enter on the first line", {KeyStrokeForCharacter(13)}, 1, 1, 1},
      {"Up on line 1 stays", {ExtendedKey(scan::kUp), KeyStrokeForCharacter(13)}, 1, 1, 1},
      {"Down twice then Enter", {ExtendedKey(scan::kDown), ExtendedKey(scan::kDown), KeyStrokeForCharacter(13)}, 1, 3, 3},
      {"Down on the last line stays", {ExtendedKey(scan::kDown), KeyStrokeForCharacter(13)}, 3, 3, 3},
      {"Esc", {KeyStrokeForCharacter(27)}, 1, -1, 1},
      {"hot key lower case", {KeyStrokeForCharacter('c')}, 1, 3, 3},
      {"hot key upper case", {KeyStrokeForCharacter('B')}, 1, 2, 2},
      {"other keys ignored", {KeyStrokeForCharacter('z'), ExtendedKey(scan::kF1), ExtendedKey(scan::kLeft), KeyStrokeForCharacter(13)}, 2, 2, 2},
      {"choice out of range highlights line 1", {KeyStrokeForCharacter(13)}, 7, 1, 1},
      {"negative choice highlights line 1", {KeyStrokeForCharacter(13)}, -3, 1, 1},
      {"choice n highlights the last line", {KeyStrokeForCharacter(13)}, 3, 3, 3},
  };
  for (const Case& c : cases) {
    HeadlessConsole con;
    con.SetGap(0);
    Ui u(con);
    for (const KeyStroke& k : c.keys) con.Key(k);
    WindowDescriptor w = menu;
    w.choice = static_cast<std::int16_t>(c.initialChoice);
    ShowWindow(u, w, {"apple", "banana", "cherry"}, "", "");
    EXPECT_EQ(w.choice, c.result) << c.name;
    for (int line = 1; line <= 3; ++line)
      EXPECT_EQ(con.Screen().At(8 + line, 22).attr, line == c.highlighted ? 15 : 7 * 16) << c.name << " line " << line;
  }
}

TEST_F(WindowFixture, UpOrDownAloneOnlyMovesTheHighlight) {
  console.Extended(scan::kDown);
  console.Extended(scan::kUp);
  console.Extended(scan::kDown);
  // No key here chooses a line, so ShowWindow keeps asking for input until the script is exhausted
  // and the console throws. The highlight has gone 1, 2, 1, 2 by then, while choice already reads
  // 0.
  try {
    Show({"apple", "banana"});
  } catch (const HeadlessConsole::ScriptExhausted&) {
  }
  EXPECT_EQ(menu.choice, 0);
  EXPECT_EQ(Attr(10, 22), 15);
  EXPECT_EQ(Attr(9, 22), 7 * 16);
}

TEST_F(WindowFixture, MouseClicksInsideTheLinesChoose) {
  // Lines occupy rows 9 to 11 and columns 21 to 26 (left + 1 .. left + w).
  console.Press(9, 27);   // right of the lines: ignored
  console.Release();
  console.Press(12, 22);  // the bottom frame: ignored
  console.Release();
  console.Press(10, 21, 2);  // right button: ignored
  console.Release();
  // Row 11 is the third line, and column 21, the blank before its text, counts as part of it. Had
  // the press on row 9 or the right button on row 10 been accepted, the answer would be 1 or 2.
  console.Press(11, 21);
  console.Release();
  EXPECT_EQ(Show({"apple", "banana", "cherry"}), -1000);
  EXPECT_EQ(menu.choice, 3);
  EXPECT_EQ(Attr(11, 22), 15);
  EXPECT_FALSE(PointerVisible(ui));
  // The pointer is free on the whole screen again.
  EXPECT_EQ(ui.mouse.confineTop, 1);
  EXPECT_EQ(ui.mouse.confineBottom, 25);
}

TEST_F(WindowFixture, WithoutAMouseTheMenuWorksFromTheKeyboard) {
  // The argument is the number of mouse buttons; with none, the menu is answered by the hot key
  // 'b'.
  HeadlessConsole noMouse(0);
  noMouse.SetGap(0);
  Ui u(noMouse);
  ResetMouse(u);
  noMouse.Click(10, 22);
  noMouse.Char('b');
  ShowWindow(u, menu, {"apple", "banana"}, "", "");
  EXPECT_EQ(menu.choice, 2);
}

TEST_F(WindowFixture, KeyWaitBoxAnswersTheKeyCodeAndFinishDiscardsATypedAheadKey) {
  menu.kind = WindowKind::WaitForKey;
  console.Extended(scan::kF1);
  console.Char('x');  // typed ahead: consumed by the finish
  console.Char('y');
  EXPECT_EQ(Show({"press a key"}), -1000);
  // In this kind choice carries the code of the key pressed, not a line number.
  EXPECT_EQ(menu.choice, ExtendedKeyCode(59));
  // Finding 'y' next shows that the finish discards one key, not the whole queue.
  EXPECT_EQ(PollKeyCode(ui), 'y');
}

TEST_F(WindowFixture, TheCursorGoesBackWhereItWas) {
  // The position lies outside the window, whose drawing starts on row 8, and it is restored even
  // though the cursor ends up hidden.
  ui.text.Locate(5, 7);
  menu.kind = WindowKind::Display;
  Show({"a"});
  EXPECT_EQ(console.Screen().cursor.row, 5);
  EXPECT_EQ(console.Screen().cursor.column, 7);
  EXPECT_FALSE(console.Screen().cursor.visible);
}

}  // namespace
}  // namespace vorkel
