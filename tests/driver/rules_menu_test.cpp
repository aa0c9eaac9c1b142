// The capitalisation rules menu: its rows, the toggles, going back to the directory
// choice and proceeding.

#include <gtest/gtest.h>

#include "platform/us_keyboard.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// Runs the program on scripted keys and clicks and checks the rules menu by the screen left when
// the script runs out. The fixture writes a small database and queues the input that chooses its
// directory, so a test adds only what follows once the menu is open. Input has to be queued before
// Run: a run that still wants more then reports Waiting, while one that ended carries a status.
// Tests that need a further run build their own ProgramRun on the same directory.
constexpr int kHighlightAttr = 15;
// An attribute is background times 16 plus foreground: black on light grey here, bright white on
// black for the highlight.
constexpr int kMenuTextAttr = 7 * 16;

class RulesMenu : public ::testing::Test {
 protected:
  RulesMenu() {
    WriteMinimalDatabase(data, "paf");
    directory = data.Path() + "paf";
    TypeDirectory(run.console, directory);
  }
  TempDir data;
  std::string directory;
  ProgramRun run;
};

TEST_F(RulesMenu, ShowsTheItemsAndTheSwitchesOff) {
  EXPECT_TRUE(run.Run().Waiting());
  // Title of 41 characters: window columns 18 to 62, rows 8 to 14, on the shaded
  // background. Footer of 34 characters centred: column (2*18 + 41 + 4 - 34) / 2 = 23.
  const auto onBackground = [](const std::string& window) {
    // 17 shaded cells, the 45 of the window and 18 more fill the 80 columns.
    return Repeat("▓", 17) + window + Repeat("▓", 18) + "\n";
  };
  std::string window = onBackground("╔═     Rules to follow in capitalizing     ═╗");
  // Each item is padded to the 41 characters of the title; the frame and a blank on both sides
  // make it 45.
  for (const char* item : {"1.  Always capitialize the first letter  ", "2.  Capitalize after Mc                  ",
                           "3.  Capitalize after Mac                 ", "4.  Change the directory                 ",
                           "0.  Proceed                              "})
    window += onBackground("║ " + std::string(item) + " ║");
  window += onBackground("╚════ <Character> ↑ ↓ ◄─┘ or use mouse ═════╝");
  EXPECT_EQ(run.Frame(8, 14), window);
  EXPECT_EQ(run.Attr(14, 23), 7 * 16 + 14);
  // The 17 blanks put the text in column 18, under the window's left edge.
  EXPECT_EQ(Trimmed(run.Row(21)), std::string(17, ' ') + "First letter case remains as is");
  EXPECT_EQ(Trimmed(run.Row(22)), std::string(17, ' ') + "The letter following Mc is NOT capitalized");
  EXPECT_EQ(Trimmed(run.Row(23)), std::string(17, ' ') + "The letter following Mac is NOT capitalized");
  EXPECT_EQ(run.Attr(21, 18), 7);
  // Items 1 to 5 lie on rows 9 to 13, so row 9 shows that the menu opens on item 1.
  EXPECT_EQ(run.Attr(9, 20), kHighlightAttr);
  EXPECT_EQ(Trimmed(run.Row(24)), "");
  EXPECT_EQ(Trimmed(run.Row(25)), "");
}

TEST_F(RulesMenu, TogglesSwitchTheRowTextsAndReopenOnItemOne) {
  run.console.Char('2');
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Text(22, 18, 60)), "The letter following Mc is capitalized");
  EXPECT_EQ(Trimmed(run.Text(21, 18, 60)), "First letter case remains as is");
  EXPECT_EQ(run.Attr(9, 20), kHighlightAttr);
  EXPECT_EQ(run.Attr(10, 20), kMenuTextAttr);
}

TEST_F(RulesMenu, EverySwitchTogglesOnAndBackOff) {
  run.console.Type("13");
  // The menu reopened on item 1 after the 3, so one Down lands on item 2, row 10.
  run.console.Extended(scan::kDown);  // moves the highlight only
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Text(21, 18, 60)), "First letter ALWAYS capitialized");
  EXPECT_EQ(Trimmed(run.Text(23, 18, 60)), "The letter following Mac is capitalized");
  EXPECT_EQ(run.Attr(10, 20), kHighlightAttr);

  ProgramRun twice;
  TypeDirectory(twice.console, directory);
  // Each switch is pressed twice in a row, so both must end as they began.
  twice.console.Type("1122");
  EXPECT_TRUE(twice.Run().Waiting());
  EXPECT_EQ(Trimmed(twice.Text(21, 18, 60)), "First letter case remains as is");
  EXPECT_EQ(Trimmed(twice.Text(22, 18, 60)), "The letter following Mc is NOT capitalized");
}

TEST_F(RulesMenu, MouseClickOnALineChoosesIt) {
  run.console.Click(11, 30);  // item 3
  // Column 17 is one left of the frame. If this click counted, it would switch item 3 off again
  // and the check below would fail.
  run.console.Click(11, 17);  // outside the window: ignored
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Text(23, 18, 60)), "The letter following Mac is capitalized");
}

TEST_F(RulesMenu, ChangeTheDirectoryKeepsTheSwitches) {
  run.console.Char('1');
  run.console.Char('4');
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_NE(run.Row(8).find("Where is the PAF database located?"), std::string::npos);
  // The directory just used is now offered as item 2, with its slash added. The 5 covers "2. " in
  // front and "/ " behind.
  EXPECT_EQ(run.Text(10, 22, static_cast<int>(directory.size()) + 5), "2. " + directory + "/ ");

  ProgramRun back;
  TypeDirectory(back.console, directory);
  back.console.Type("142");  // switch 1 on, change directory, the same directory again
  EXPECT_TRUE(back.Run().Waiting());
  EXPECT_NE(back.Row(8).find("Rules to follow"), std::string::npos);
  EXPECT_EQ(Trimmed(back.Text(21, 18, 60)), "First letter ALWAYS capitialized");
  EXPECT_EQ(back.Attr(9, 20), kHighlightAttr);
}

TEST_F(RulesMenu, ChangeTheDirectoryThenReturnToSystemEndsTheRun) {
  // The 4 opens the location menu, and the 0 is answered there, not in the rules menu, where it
  // would mean Proceed.
  run.console.Type("40");
  const RunOutcome outcome = run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 0);
}

TEST_F(RulesMenu, ProceedAndEscBothGoOnToLoading) {
  for (const char key : {'0', '\x1b'}) {
    ProgramRun go;
    TypeDirectory(go.console, directory);
    go.console.Char(static_cast<std::uint8_t>(key));
    // The editor comes after this menu; without input to leave it, the run would stop there
    // waiting.
    ProceedFromEditor(go.console);
    const RunOutcome outcome = go.Run();
    ASSERT_FALSE(outcome.Waiting());
    EXPECT_EQ(*outcome.status, 0);
    // The run went through loading and the rebuild to the closing message.
    EXPECT_EQ(go.Row(7).substr(0, 50), "VORKEL has finished.  Check the results with FRCHK");
  }
}

}  // namespace
}  // namespace vorkel::testing
