/*
 * Draws the fixed screens and reads the two choices made on them: whether to go past the warning,
 * and which capitalising rules apply. PrintAt moves the cursor and prints in the colours set last,
 * so the order of colour changes matters. The rule choices stay in the run state, where the load
 * picks them up later, while the title choice and the closing screen's run end go back to the
 * caller.
 */
#include "driver/fixed_screens.h"

#include "driver/driver.h"
#include "driver/texts.h"
#include "platform/us_keyboard.h"
#include "rebuild/final_message.h"
#include "ui/input.h"

namespace vorkel {
namespace {

// A code page 437 block character; the value is above 127, hence the cast.
constexpr char kDarkShade = static_cast<char>(178);
constexpr int kFirstButtonRow = 22, kLastButtonRow = 24;
// Both ends count: columns 10 to 20 are 11 cells, the width of the button texts, so the drawing
// and the click test must change together.
constexpr int kProceedLeft = 10, kProceedRight = 20, kQuitLeft = 60, kQuitRight = 70;

void PrintAt(Ui& ui, int row, int column, const std::string& text) {
  ui.text.Locate(row, column);
  ui.text.Print(text);
}

void FillRows(Ui& ui, int firstRow, int lastRow, char c) {
  const std::string line(kScreenColumns, c);
  for (int row = firstRow; row <= lastRow; ++row) PrintAt(ui, row, 1, line);
}

// The four lines of the title box, the first at `row`.
void PrintTitleBox(Ui& ui, int row) {
  PrintAt(ui, row, 31, texts::kTitleLine1);
  PrintAt(ui, row + 1, 31, texts::kTitleLine2);
  PrintAt(ui, row + 2, 25, texts::kTitleLine3);
  PrintAt(ui, row + 3, 25, texts::kTitleLine4);
}

}  // namespace

// Leaves the cursor at the start of row 6, below the box, with foreground 14 still set for what
// the caller prints.
void DrawBanner(Ui& ui) {
  ui.text.SetColours(7, 0);
  ui.text.Clear();
  FillRows(ui, 1, 5, kDarkShade);
  ui.text.SetForeground(14);
  PrintTitleBox(ui, 2);
  ui.text.Locate(6, 1);
}

// Overwrites rows 1 to 25 instead of clearing, and ends in colours 7 on 0, in which the rules menu
// prints its state lines.
void DrawBackground(Ui& ui) {
  ui.text.SetColours(7, 0);
  FillRows(ui, 1, 20, kDarkShade);
  FillRows(ui, 21, 25, ' ');
  ui.text.SetForeground(14);
  PrintTitleBox(ui, 3);
  PrintAt(ui, 16, 12, texts::kTrademark1);
  PrintAt(ui, 17, 21, texts::kTrademark2);
  PrintAt(ui, 18, 16, texts::kTrademark3);
  ui.text.SetColours(7, 0);
}

TitleChoice ShowTitleScreen(Ui& ui) {
  HidePointer(ui);
  ui.text.SetColours(14, 4);
  ui.text.Clear();
  PrintAt(ui, 2, 11, std::string("Brindlecart for Personal Ancestral File (tm), Version ") + texts::kVersion);
  ui.text.SetColours(30, 4);
  const char* warning = "W A R N I N G ! ! !";
  PrintAt(ui, 5, 10, warning);
  PrintAt(ui, 5, 50, warning);
  PrintAt(ui, 6, 30, warning);
  PrintAt(ui, 7, 10, warning);
  PrintAt(ui, 7, 50, warning);
  ui.text.SetColours(14, 4);
  PrintAt(ui, 11, 5, "This program will access and write to your Personal Ancestral File");
  PrintAt(ui, 12, 5, "files.  You should have a back up copy or be using a copy of the PAF");
  PrintAt(ui, 13, 5, "files with this program to insure that you can recover any information");
  PrintAt(ui, 14, 5, "that may inadvertently be lost.  For information to use the full power");
  PrintAt(ui, 15, 5, "of Brindlecart 4PAF, read the documentation file.");
  PrintAt(ui, 17, 15, "HAVE YOU MADE A BACK UP OR ARE YOU USING A COPY?");
  PrintAt(ui, 19, 17, "Use your mouse to click on Proceed or Quit or");
  PrintAt(ui, 20, 14, "Push the F1 key to continue, any other key to abort.");
  ui.text.SetColours(12, 14);
  const std::string blank(11, ' ');
  PrintAt(ui, 22, kProceedLeft, blank);
  PrintAt(ui, 23, kProceedLeft, "  Proceed  ");
  PrintAt(ui, 24, kProceedLeft, blank);
  PrintAt(ui, 22, kQuitLeft, blank);
  PrintAt(ui, 23, kQuitLeft, "    Quit   ");
  PrintAt(ui, 24, kQuitLeft, blank);
  ui.text.SetColours(14, 4);
  ShowPointer(ui);

  TitleChoice choice = TitleChoice::Proceed;
  for (bool decided = false; !decided;) {
    const InputEvent event = ReadInputEvent(ui);
    if (event.IsMouse()) {
      // The right button alone does nothing.
      const MouseReport& m = event.mouse;
      // Row 23, column 15 proceeds; row 23, column 40 passes this test but lies on neither button,
      // so the wait goes on.
      if (!m.Left() || m.row < kFirstButtonRow || m.row > kLastButtonRow) continue;
      if (m.column >= kProceedLeft && m.column <= kProceedRight) {
        choice = TitleChoice::Proceed;
        decided = true;
      } else if (m.column >= kQuitLeft && m.column <= kQuitRight) {
        choice = TitleChoice::Quit;
        decided = true;
      }
    } else if (event.IsKey()) {
      choice = event.key.IsExtended(scan::kF1) ? TitleChoice::Proceed : TitleChoice::Quit;
      decided = true;
    }
  }
  // Swallows events while the left button stays down, so that the press that chose a button does
  // not also act on the next screen.
  while (ReadInputEvent(ui).LeftButton()) {
  }
  HidePointer(ui);
  return choice;
}

// Puts the caller's colours back but not the cursor, which stays on the bottom row; a long notice
// is cut one column short of the full width.
void ShowNotice(Ui& ui, const ScreenState& screen) {
  if (screen.notice.empty()) return;
  const int fg = ui.text.Foreground(), bg = ui.text.Background();
  ui.text.SetColours(14, 0);
  PrintAt(ui, kScreenRows, 1, screen.notice.substr(0, kScreenColumns - 1));
  ui.text.SetColours(fg, bg);
}

RunEnd ShowFinalMessage(Ui& ui, const std::string& directory) {
  DrawBanner(ui);
  const std::vector<std::string> lines = FinalMessageLines(directory);
  ui.text.Locate(7, 1);
  // The last line is printed apart, without a line break, so the cursor stays at its end; this
  // needs at least one line.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) ui.text.PrintLine(DisplayPath(lines[i]));
  ui.text.Print(lines.back());
  return RunEnd::Normal();
}

RulesResult RunRulesMenu(RunState& run) {
  Ui& ui = run.ui;
  static const std::vector<std::string> kItems = {
      "1.  Always capitialize the first letter", "2.  Capitalize after Mc ", "3.  Capitalize after Mac     ",
      "4.  Change the directory     ",           "0.  Proceed                  ",
  };
  const std::string title = "     Rules to follow in capitalizing     ";
  // Each pass redraws the whole screen, so a rule just switched shows its new state in rows 21 to
  // 23.
  for (;;) {
    DrawBackground(ui);
    PrintAt(ui, 21, 18, run.rules.first ? "First letter ALWAYS capitialized" : "First letter case remains as is");
    PrintAt(ui, 22, 18,
            run.rules.afterMc ? "The letter following Mc is capitalized" : "The letter following Mc is NOT capitalized");
    PrintAt(ui, 23, 18,
            run.rules.afterMac ? "The letter following Mac is capitalized" : "The letter following Mac is NOT capitalized");
    ShowNotice(ui, run.screen);
    // Input and output in one: set to 1 before the window opens, read afterwards as the user's
    // pick.
    run.screen.menuWindow.choice = 1;
    // The title has 41 characters and 41 / 2 is 20, so the window starts at column 18, in line
    // with the state lines above it.
    run.screen.menuWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(title.size()) / 2);
    ShowWindow(ui, run.screen.menuWindow, kItems, title, run.screen.menuFooter);
    switch (run.screen.menuWindow.choice) {
      case 1: run.rules.first = !run.rules.first; break;
      case 2: run.rules.afterMc = !run.rules.afterMc; break;
      case 3: run.rules.afterMac = !run.rules.afterMac; break;
      case 4: return RulesResult::ChangeDirectory;
      default: return RulesResult::Proceed;
    }
  }
}

}  // namespace vorkel
