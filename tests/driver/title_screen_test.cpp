// The title and warning screen: what it shows, cell by cell, and what proceeds or quits.

#include <gtest/gtest.h>

#include "platform/us_keyboard.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// Checks the first screen of the program: its text, its colours in all 80 by 25 cells, and which
// input leaves it. A run without input stops here waiting, which gives the screen to compare.
// Quitting ends the run with status 0, while proceeding leaves it waiting at the location menu. A
// run still on the title screen waits too, so Waiting alone does not prove that it proceeded;
// AtLocationMenu tells the two apart.
constexpr int kTextAttr = 4 * 16 + 14;          // yellow on red
// Differs from the plain text colour only in the top bit, 128, which makes the cell blink.
constexpr int kWarningAttr = 128 + 4 * 16 + 14;  // blinking yellow on red
// Light red on yellow; the screen has eight background colours, and yellow (14) shows
// as its low-intensity form 6.
constexpr int kButtonAttr = 6 * 16 + 12;

TEST(TitleScreen, ShowsEveryTextAndColourCellByCell) {
  ProgramRun run;
  EXPECT_TRUE(run.Run().Waiting());

  const std::vector<std::string> expected = {
      "",
      "          Brindlecart for Personal Ancestral File (tm), Version 7.2",
      "",
      "",
      "         W A R N I N G ! ! !                     W A R N I N G ! ! !",
      "                             W A R N I N G ! ! !",
      "         W A R N I N G ! ! !                     W A R N I N G ! ! !",
      "",
      "",
      "",
      "    This program will access and write to your Personal Ancestral File",
      "    files.  You should have a back up copy or be using a copy of the PAF",
      "    files with this program to insure that you can recover any information",
      "    that may inadvertently be lost.  For information to use the full power",
      "    of Brindlecart 4PAF, read the documentation file.",
      "",
      "              HAVE YOU MADE A BACK UP OR ARE YOU USING A COPY?",
      "",
      "                Use your mouse to click on Proceed or Quit or",
      "             Push the F1 key to continue, any other key to abort.",
      "",
      "",
      "           Proceed                                             Quit",
      "",
      "",
  };
  // Screen rows count from 1 and the vector from 0, hence r - 1.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Trimmed(run.Row(r)), expected[r - 1]) << "row " << r;

  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      int want = kTextAttr;
      // The warning is 19 characters long, so from column 10 it fills 10 to 28. The blanks between
      // its letters blink as well.
      const bool warning = (r == 5 && ((c >= 10 && c < 29) || (c >= 50 && c < 69))) ||
                           (r == 6 && c >= 30 && c < 49) ||
                           (r == 7 && ((c >= 10 && c < 29) || (c >= 50 && c < 69)));
      // Each button is a block of three rows by eleven columns, larger than its caption on row 23.
      const bool button = r >= 22 && r <= 24 && ((c >= 10 && c <= 20) || (c >= 60 && c <= 70));
      if (warning) want = kWarningAttr;
      if (button) want = kButtonAttr;
      // ASSERT stops at the first wrong cell; a wrong colour could otherwise report up to 2000
      // failures.
      ASSERT_EQ(run.Attr(r, c), want) << "row " << r << " column " << c;
    }
  }
}

// After the title screen, the location menu's title shows on row 8.
bool AtLocationMenu(const ProgramRun& run) {
  // Matches the title text alone, so the frame and the background around it do not matter.
  return run.Row(8).find("Where is the PAF database located?") != std::string::npos;
}

TEST(TitleScreen, F1ProceedsToTheLocationMenu) {
  ProgramRun run;
  run.console.Extended(scan::kF1);
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_TRUE(AtLocationMenu(run));
}

TEST(TitleScreen, AnyOtherKeyQuitsWithAClearedScreen) {
  struct Case {
    const char* name;
    KeyStroke key;
  };
  // Near misses of F1. Its extended scan code is 59, also the character code of the semicolon, so
  // the number alone must not decide: the screen has to tell characters from extended keys.
  const Case cases[] = {
      {"semicolon (character 59, scan 39)", KeyStrokeForCharacter(';')},
      {"Enter", KeyStrokeForCharacter(13)},
      {"F2", ExtendedKey(60)},
      {"Shift+F1", ExtendedKey(84, 2)},
      {"Esc", KeyStrokeForCharacter(27)},
  };
  for (const Case& c : cases) {
    ProgramRun run;
    run.console.Key(c.key);
    const RunOutcome outcome = run.Run();
    ASSERT_FALSE(outcome.Waiting()) << c.name;
    EXPECT_EQ(*outcome.status, 0) << c.name;
    // Quitting must leave no text behind on any row.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(Trimmed(run.Row(r)), "") << c.name << " row " << r;
  }
}

TEST(TitleScreen, ClicksOnTheButtonsProceedOrQuit) {
  // The top left corner, the middle and the bottom right corner of Proceed, so both ends of its
  // row and column ranges count as inside.
  for (const auto& [row, column] : {std::pair{22, 10}, {23, 15}, {24, 20}}) {
    ProgramRun run;
    run.console.Click(row, column);
    EXPECT_TRUE(run.Run().Waiting());
    EXPECT_TRUE(AtLocationMenu(run)) << row << "," << column;
  }
  // The same three points on Quit.
  for (const auto& [row, column] : {std::pair{22, 60}, {23, 65}, {24, 70}}) {
    ProgramRun run;
    run.console.Click(row, column);
    const RunOutcome outcome = run.Run();
    ASSERT_FALSE(outcome.Waiting()) << row << "," << column;
    EXPECT_EQ(*outcome.status, 0);
  }
}

TEST(TitleScreen, ClicksElsewhereAndTheRightButtonDoNothing) {
  struct Click {
    int row, column, button;
  };
  // Left clicks one cell beyond the edges of both buttons (rows 21 and 25, columns 9, 21, 59 and
  // 71) and one between them, then the right button, also on the buttons themselves.
  const Click ignored[] = {{21, 15, 1}, {25, 15, 1}, {21, 65, 1}, {25, 65, 1}, {23, 9, 1},
                           {23, 21, 1}, {23, 40, 1}, {23, 59, 1}, {23, 71, 1}, {23, 15, 2},
                           {23, 65, 2}, {1, 1, 2}};
  ProgramRun run;
  for (const Click& c : ignored) {
    run.console.Press(c.row, c.column, c.button);
    run.console.Release();
  }
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Row(23)), "           Proceed                                             Quit");

  // Still on the title screen: F1 then proceeds.
  ProgramRun again;
  // The same clicks again in a fresh run, this time with F1 queued behind them: had one of them
  // quit, the run would have ended before reading it.
  for (const Click& c : ignored) {
    again.console.Press(c.row, c.column, c.button);
    again.console.Release();
  }
  again.console.Extended(scan::kF1);
  EXPECT_TRUE(again.Run().Waiting());
  EXPECT_TRUE(AtLocationMenu(again));
}

TEST(TitleScreen, ProceedWaitsForTheButtonToComeUp) {
  ProgramRun run;
  // No release follows, so the script runs out with the button down. Acting on the press alone
  // would already show the location menu.
  run.console.Press(23, 15);
  run.console.MoveTo(23, 16);  // still held: the title screen keeps reading
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_FALSE(AtLocationMenu(run));
}

}  // namespace
}  // namespace vorkel::testing
