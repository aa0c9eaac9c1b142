// The line editor: every key of its table, and what the field shows on the screen.

#include "ui/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_console.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {
namespace {

constexpr std::uint8_t kCtrl = 4;
constexpr int kFieldRow = 24, kFieldColumn = 11;  // after "New Name: " on row 24

// Notes the cursor whenever the program waits for input.
class WatchedConsole : public HeadlessConsole {
 public:
  // The cursor is copied before the base class idles. Each wait overwrites the last copy, so after
  // EditLine returns the field holds the cursor of the final wait, the one before Enter.
  void Idle() override {
    cursorWhileWaiting = Screen().cursor;
    HeadlessConsole::Idle();
  }
  Cursor cursorWhileWaiting;
};

// A keystroke of a case: typed characters, or one extended key.
struct Step {
  // A step is one kind or the other: scan 0 means that the typed text counts, and one such step
  // may hold several characters.
  std::string typed;
  std::uint8_t scan = 0;
  std::uint8_t shift = 0;
};
Step T(std::string typed) { return Step{std::move(typed)}; }
Step X(std::uint8_t scanCode, std::uint8_t shift = 0) { return Step{"", scanCode, shift}; }

TEST(EditLine, Keys) {
  // The cursor shape shows the mode: underline while typing inserts, block while it overtypes. The
  // Insert key switches between them, and each call starts in insert mode.
  constexpr CursorShape U = CursorShape::Underline, B = CursorShape::Block;
  struct Case {
    const char* name;
    std::string text;  // handed in
    std::vector<Step> keys;  // then Enter
    // Trailing spaces are part of the text during editing but not of the result: "SMITH" and three
    // spaces leave the cursor at 8 and return five characters.
    std::string result;
    // Counted from 0, so 16 is the place just after a full field. Typing can reach the place after
    // the last character, but End and Right stop on the last character itself.
    int cursor;  // where the cursor stood waiting for Enter, from the field start
    CursorShape shape;
    int beeps;
  };
  using namespace scan;
  // A full field treats typing in two ways. With the cursor at 2, 'x' is inserted, 'P' drops off
  // the end without a beep and the cursor goes to 3. With the cursor at 16 there is no cell left,
  // so the character is lost with a beep. In overtype mode after End the cursor is on 'P' at 15:
  // 'y' replaces it, the cursor moves to 16, and 'z' beeps.
  const Case cases[] = {
      {"Enter at once", "", {}, "", 0, U, 0},
      {"typed", "", {T("SMITH")}, "SMITH", 5, U, 0},
      {"trailing spaces dropped", "", {T("SMITH   ")}, "SMITH", 8, U, 0},
      {"only spaces", "", {T("   ")}, "", 3, U, 0},
      {"17th character beeps and falls off", "", {T("ABCDEFGHIJKLMNOPQ")}, "ABCDEFGHIJKLMNOP", 16, U, 1},
      {"typing in a full field pushes the last character out", "ABCDEFGHIJKLMNOP",
       {X(kRight), X(kRight), T("x")}, "ABxCDEFGHIJKLMNO", 3, U, 0},
      {"Backspace at the first position", "ABC", {T("\b")}, "ABC", 0, U, 0},
      {"Backspace after the last of five", "", {T("SMITH\b")}, "SMIT", 4, U, 0},
      {"Backspace in the middle", "", {T("ABC"), X(kLeft), T("\b")}, "AC", 1, U, 0},
      {"Delete under the cursor", "SMYTH", {X(kRight), X(kRight), X(kDelete)}, "SMTH", 2, U, 0},
      {"Delete after the last character", "", {T("AB"), X(kDelete)}, "AB", 2, U, 0},
      {"Right stops on the last character", "ABC", {X(kEnd), X(kRight)}, "ABC", 2, U, 0},
      {"Left stops at the first", "ABC", {X(kRight), X(kLeft), X(kLeft)}, "ABC", 0, U, 0},
      {"End on an empty field", "", {X(kEnd)}, "", 0, U, 0},
      {"Home, then typing inserts", "", {T("ABC"), X(kHome), T("X")}, "XABC", 1, U, 0},
      {"overtype after the last character appends", "", {T("ABC"), X(kInsert), T("D")}, "ABCD", 4, B, 0},
      {"overtype on a character", "", {T("ABC"), X(kInsert), T("D"), X(kLeft), X(kLeft), X(kLeft), T("X")},
       "AXCD", 2, B, 0},
      {"overtype at the end of a full field", "ABCDEFGHIJKLMNOP", {X(kInsert), X(kEnd), T("yz")},
       "ABCDEFGHIJKLMNOy", 16, B, 1},
      {"Insert twice is insert mode again", "AB", {X(kInsert), X(kInsert), T("X")}, "XAB", 1, U, 0},
      {"Ctrl+Left from the second of two words", "", {T("JOHN SMITH"), X(kLeft), X(kCtrlLeft, kCtrl)},
       "JOHN SMITH", 0, U, 0},
      {"Ctrl+Left after the last of three words", "", {T("ANN MARY LEE"), X(kCtrlLeft, kCtrl)}, "ANN MARY LEE", 4, U,
       0},
      {"Ctrl+Right from the first word", "JOHN SMITH", {X(kCtrlRight, kCtrl)}, "JOHN SMITH", 5, U, 0},
      {"Ctrl+Right over several spaces", "AB   CD", {X(kCtrlRight, kCtrl)}, "AB   CD", 5, U, 0},
      {"Ctrl+Right stops on the last character", "AB  ", {X(kCtrlRight, kCtrl)}, "AB", 3, U, 0},
      {"Ctrl+Right just after the last character", "", {T("JOHN SMITH"), X(kCtrlRight, kCtrl)}, "JOHN SMITH", 10,
       U, 0},
      {"Esc and Tab beep", "", {T("AB\x1b\t")}, "AB", 2, U, 2},
      {"other keys beep", "", {X(kF1), X(kCtrlPgUp, kCtrl), T("\x01")}, "", 0, U, 3},
      {"characters above 127 are typed", "", {T("\x82t\x82")}, "\x82t\x82", 3, U, 0},
  };
  for (const Case& c : cases) {
    // A new console for each case keeps sounds and leftover keys from reaching the next one.
    WatchedConsole con;
    Ui ui(con);
    ResetMouse(ui);
    // The pause is queued before the keys, so even the case with no keys has a wait in which the
    // cursor is noted.
    con.Pause(50);
    for (const Step& s : c.keys) {
      if (s.scan != 0) {
        con.Extended(s.scan, s.shift);
      } else {
        con.Type(s.typed);
      }
    }
    con.Enter();
    // EditLine opens its field at the current text position, so this has to come before the call.
    ui.text.Locate(kFieldRow, kFieldColumn);
    EXPECT_EQ(EditLine(ui, c.text, 16), c.result) << c.name;
    const Cursor& waiting = con.cursorWhileWaiting;
    EXPECT_TRUE(waiting.visible) << c.name;
    EXPECT_EQ(waiting.row, kFieldRow) << c.name;
    EXPECT_EQ(waiting.column, kFieldColumn + c.cursor) << c.name;
    EXPECT_EQ(waiting.shape, c.shape) << c.name;
    // Each beep is noted as one 999, so a case with two beeps expects {999, 999}. The parentheses
    // matter: they select count and value.
    EXPECT_EQ(con.Sounds(), std::vector<int>(static_cast<std::size_t>(c.beeps), 999)) << c.name;
    // The cursor is shown only during editing and has to be hidden again on return.
    EXPECT_FALSE(con.Screen().cursor.visible) << c.name;
  }
}

TEST(EditLine, FieldOnTheScreen) {
  HeadlessConsole con;
  Ui ui(con);
  ResetMouse(ui);
  // Dots in attribute 0x70 mark the whole row, so cells that the editor leaves alone can be told
  // from blanks it has written.
  for (int c = 1; c <= kScreenColumns; ++c) con.Screen().At(kFieldRow, c) = Cell{'.', 0x70};
  ui.text.Locate(kFieldRow, 1);
  ui.text.SetColours(14, 1);
  ui.text.Print("New Name: ");

  // Backspace after the last of five characters leaves four and a space.
  con.Type("SMITH\b");
  con.Enter();
  EXPECT_EQ(EditLine(ui, "", 16), "SMIT");
  const std::string row = con.Screen().RowText(kFieldRow);
  EXPECT_EQ(row.substr(0, 16), "New Name: SMIT .");
  // Foreground 14 on background 1 makes attribute 0x1E. Ten columns of prompt, four letters and
  // the blank left by Backspace are the 15 painted cells. The field may hold 16 characters, but
  // its unused part is not painted.
  for (int c = 1; c <= 15; ++c) EXPECT_EQ(con.Screen().At(kFieldRow, c).attr, 0x1E) << c;
  for (int c = 16; c <= kScreenColumns; ++c) EXPECT_EQ(con.Screen().At(kFieldRow, c).attr, 0x70) << c;

  // A text handed in is shown and keeps its length on the screen while characters go.
  ui.text.Locate(kFieldRow, 11);
  // Both deletions act on the first character, so "SMYTHE" becomes "YTHE". The row keeps six cells
  // for the field: four letters, then two blanks in columns 15 and 16, with the dots going on from
  // column 17.
  con.Extended(scan::kDelete);
  con.Extended(scan::kDelete);
  con.Enter();
  EXPECT_EQ(EditLine(ui, "SMYTHE", 16), "YTHE");
  EXPECT_EQ(con.Screen().RowText(kFieldRow).substr(0, 18), "New Name: YTHE  ..");
}

}  // namespace
}  // namespace vorkel
