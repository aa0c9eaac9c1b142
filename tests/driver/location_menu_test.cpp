// Choosing the database directory: the menu of recent directories, typed directories,
// the two refusals, and the recent-directories file.

#include <gtest/gtest.h>

#include "platform/us_keyboard.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// The menu line on a row: the text from column 22 up to the right frame, trimmed.
std::string MenuLine(const ProgramRun& run, int row) {
  // Screen columns count from 1 and string indexes from 0, so index 21 is column 22, the first
  // cell of a menu line's text.
  const std::string rest = run.Row(row).substr(21);
  // Rows come back as raw code page bytes, where 0xBA is the double vertical frame. Without a
  // frame on the row, find gives npos and the whole rest of the row is kept.
  return Trimmed(rest.substr(0, rest.find('\xBA')));
}

// A row of the menu window (columns 20 to 59) on the shaded background, as shown.
std::string OnBackground(const std::string& window) { return Repeat("▓", 19) + window + Repeat("▓", 21) + "\n"; }
// The menu's bottom frame row with the footer from column 23.
std::string BottomFrame() { return OnBackground("╚══ <Character> ↑ ↓ ◄─┘ or use mouse ══╝"); }

// A text-mode attribute is background times 16 plus foreground: 7 * 16 + 0 = 112 is black on grey,
// and 0 * 16 + 15 = 15 is bright white on black.
constexpr int kMenuTextAttr = 7 * 16 + 0;
constexpr int kHighlightAttr = 0 * 16 + 15;

TEST(LocationMenu, WithoutARecentFileOffersOpenAndReturn) {
  ProgramRun run;
  run.console.Extended(scan::kF1);
  EXPECT_TRUE(run.Run().Waiting());
  // Title " Where is the PAF database located? " (36) is the widest: w = 36, columns 20-59.
  EXPECT_EQ(run.Frame(7, 12), OnBackground(Repeat("▓", 40)) +
                                  OnBackground("╔═ Where is the PAF database located? ═╗") +
                                  OnBackground("║ 1. Open a database                   ║") +
                                  OnBackground("║ 0. Return to system                  ║") + BottomFrame() +
                                  OnBackground(Repeat("▓", 40)));
  // With no arrow key pressed the highlight is on the first line, and the line below it has the
  // plain menu colours.
  EXPECT_EQ(run.Attr(9, 22), kHighlightAttr);
  EXPECT_EQ(run.Attr(10, 22), kMenuTextAttr);
  EXPECT_EQ(run.Attr(9, 20), 7 * 16 + 14);  // frame: yellow on grey
}

// Two separate runs: the first stops at the menu to show how stored lines are displayed, the
// second goes on to a choice to show what is written back.
TEST(LocationMenu, ListsRecentDirectoriesAndKeepsAtMostEight) {
  ProgramRun run;
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  const std::string chosen = data.Path() + "paf/";
  // Stored with and without a final separator; the menu shows exactly one on each line.
  run.WriteConfig({"/a", "/b/", "/c"});
  run.console.Extended(scan::kF1);
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(MenuLine(run, 9), "1. Open a database");
  EXPECT_EQ(MenuLine(run, 10), "2. /a/");
  EXPECT_EQ(MenuLine(run, 11), "3. /b/");
  EXPECT_EQ(MenuLine(run, 12), "4. /c/");
  EXPECT_EQ(MenuLine(run, 13), "0. Return to system");

  ProgramRun twelve;
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("/dir" + std::to_string(i));
  twelve.WriteConfig(lines);
  twelve.console.Extended(scan::kF1);
  twelve.console.Char('1');
  // Key 1 acts without Enter and opens the prompt, so the path and its Enter are the next keys.
  twelve.console.Type(chosen);
  twelve.console.Enter();
  EXPECT_TRUE(twelve.Run().Waiting());
  // Now at the rules menu; the file holds the new directory and the first seven.
  std::string expected = chosen + "\r\n";
  // Eight lines in all: the new directory plus /dir1/ to /dir7/. /dir8 to /dir12 drop out, and the
  // lines kept gain the separator they lacked.
  for (int i = 1; i <= 7; ++i) expected += "/dir" + std::to_string(i) + "/\r\n";
  EXPECT_EQ(twelve.home.Read("bin/vorkel.CFG"), expected);
}

TEST(LocationMenu, TwelveLinesShowOnlyTheFirstEight) {
  ProgramRun run;
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("/dir" + std::to_string(i));
  run.WriteConfig(lines);
  run.console.Extended(scan::kF1);
  EXPECT_TRUE(run.Run().Waiting());
  // Directory i is on row 9 + i under the number i + 1: /dir1/ is "2." on row 10 and /dir8/ is
  // "9." on row 17. With 1 and 0 taken by the fixed choices, that uses up the single digits.
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ(MenuLine(run, 9 + i), std::to_string(i + 1) + ". /dir" + std::to_string(i) + "/");
  // Row 18 directly follows the eighth directory, so finding the return line here proves that a
  // ninth was not listed.
  EXPECT_EQ(MenuLine(run, 18), "0. Return to system");
  EXPECT_EQ(run.Frame(19, 19), BottomFrame());
}

TEST(LocationMenu, ABlankLineIsTheRoot) {
  ProgramRun run;
  // These bytes are two lines, "/x" and an empty one. The empty line is not skipped: with the
  // separator added it becomes "/".
  run.home.Write("bin/vorkel.CFG", "/x\n\n");
  run.console.Extended(scan::kF1);
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(MenuLine(run, 10), "2. /x/");
  EXPECT_EQ(MenuLine(run, 11), "3. /");
}

TEST(LocationMenu, TypedDirectoryWithOrWithoutSeparatorReachesTheRules) {
  // Each spelling gets a run and a database of its own, so the recent file of one pass cannot
  // affect the other. Both must store the same single separator.
  for (const bool withSlash : {false, true}) {
    ProgramRun run;
    TempDir data;
    WriteMinimalDatabase(data, "paf");
    std::string typed = data.Path() + "paf";
    if (withSlash) typed += "/";
    run.console.Extended(scan::kF1);
    run.console.Char('1');
    run.console.Type(typed);
    run.console.Enter();
    EXPECT_TRUE(run.Run().Waiting());
    EXPECT_NE(run.Row(8).find("Rules to follow in capitalizing"), std::string::npos) << typed;
    EXPECT_EQ(run.home.Read("bin/vorkel.CFG"), data.Path() + "paf/\r\n") << typed;
  }
}

TEST(LocationMenu, ThePromptEchoesTheTypedTextAndBackspaceTakesItBack) {
  ProgramRun run;
  run.console.Extended(scan::kF1);
  run.console.Char('1');
  run.console.Type("/tmq");
  // Character 8 is backspace: it takes the "q" off "/tmq", and the "p" that follows makes "/tmp".
  run.console.Char(8);
  run.console.Type("p");
  EXPECT_TRUE(run.Run().Waiting());
  // The prompt's 26 characters start at column 25, so the typed text fills columns 51 to 54 and
  // the 0xB2 cursor block is at 55, where the hardware cursor is expected too. 26 + 4 + 1 gives
  // the 31 cells read.
  EXPECT_EQ(run.Text(20, 25, 31), "Location of PAF database: /tmp\xB2");
  EXPECT_TRUE(run.Screen().cursor.visible);
  EXPECT_EQ(run.Screen().cursor.row, 20);
  EXPECT_EQ(run.Screen().cursor.column, 55);
}

TEST(LocationMenu, AMissingDirectoryIsRefusedAndTheMenuComesBack) {
  ProgramRun run;
  TempDir data;
  run.WriteConfig({"/no/such/place", data.Path() + "gone"});
  run.console.Extended(scan::kF1);
  run.console.Extended(scan::kDown);
  run.console.Extended(scan::kDown);
  run.console.Enter();  // the second recent directory, which does not exist
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Row(1)), "The directory you have selected does not exist.");
  EXPECT_EQ(Trimmed(run.Row(2)), "");
  EXPECT_EQ(Trimmed(run.Row(3)), "Hit any key to try again.");

  // The first run ends while the message waits for a key. This one repeats the choice by digit and
  // supplies that key, so that the menu can be seen again.
  ProgramRun back;
  back.WriteConfig({"/no/such/place", data.Path() + "gone"});
  back.console.Extended(scan::kF1);
  back.console.Char('3');
  back.console.Char('x');  // any key
  EXPECT_TRUE(back.Run().Waiting());
  EXPECT_EQ(MenuLine(back, 11), "3. " + data.Path() + "gone/");
  EXPECT_EQ(back.Attr(11, 22), kHighlightAttr);  // the same line is highlighted again
  EXPECT_EQ(back.Attr(9, 22), kMenuTextAttr);
}

TEST(LocationMenu, ADirectoryWithoutNameFileIsRefused) {
  ProgramRun run;
  TempDir data;
  // The directory exists but is empty, which gets it past the first refusal and into the second.
  data.MakeDirectory("empty");
  run.console.Extended(scan::kF1);
  run.console.Char('1');
  run.console.Type(data.Path() + "empty");
  run.console.Enter();
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Row(1)), "The directory you have selected does not contain NAME2.DAT.");
  EXPECT_EQ(Trimmed(run.Row(3)), "Hit any key to try again.");
  // No recent file was set up, so its absence shows that a refused directory is not recorded.
  EXPECT_FALSE(run.home.Exists("bin/vorkel.CFG"));
}

// Enter alone gives "/", which exists, so the refusal is about the missing name file. This relies
// on the machine's root directory holding no NAME2.DAT.
TEST(LocationMenu, AnEmptyAnswerIsTheRoot) {
  ProgramRun run;
  run.console.Extended(scan::kF1);
  run.console.Char('1');
  run.console.Enter();
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_EQ(Trimmed(run.Row(1)), "The directory you have selected does not contain NAME2.DAT.");
}

TEST(LocationMenu, ALowerCaseDatabaseIsFound) {
  ProgramRun run;
  TempDir data;
  // An empty file is enough here, because the run is followed only as far as the rules menu.
  data.Write("paf/name2.dat", "");
  run.console.Extended(scan::kF1);
  run.console.Char('1');
  run.console.Type(data.Path() + "paf");
  run.console.Enter();
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_NE(run.Row(8).find("Rules to follow"), std::string::npos);
}

TEST(LocationMenu, ChoosingMovesTheDirectoryToTheFront) {
  TempDir data;
  WriteMinimalDatabase(data, "a");
  WriteMinimalDatabase(data, "b");
  WriteMinimalDatabase(data, "c");
  const std::string a = data.Path() + "a/", b = data.Path() + "b/", c = data.Path() + "c/";
  struct Case {
    std::string key;
    std::string expected;
  };
  const Case cases[] = {
      {"2", a + "\r\n" + b + "\r\n" + c + "\r\n"},  // already first: unchanged
      {"3", b + "\r\n" + a + "\r\n" + c + "\r\n"},
      {"4", c + "\r\n" + a + "\r\n" + b + "\r\n"},
  };
  // Every case starts again from the order a, b, c, since a run rewrites the file. Key 3 picks b
  // and gives b, a, c: the chosen line moves rather than being repeated, and the others keep their
  // order.
  for (const Case& test : cases) {
    ProgramRun run;
    run.WriteConfig({a, b, c});
    run.console.Extended(scan::kF1);
    run.console.Type(test.key);
    EXPECT_TRUE(run.Run().Waiting());
    EXPECT_EQ(run.home.Read("bin/vorkel.CFG"), test.expected) << test.key;
  }
}

TEST(LocationMenu, ReturnToSystemAndEscEndTheRunWithoutClearing) {
  for (const char key : {'0', '\x1b'}) {
    ProgramRun run;
    run.console.Extended(scan::kF1);
    run.console.Char(static_cast<std::uint8_t>(key));
    const RunOutcome outcome = run.Run();
    // This must be an ASSERT, because the next line dereferences the status, which is there only
    // once the run has ended.
    ASSERT_FALSE(outcome.Waiting());
    EXPECT_EQ(*outcome.status, 0);
    EXPECT_NE(run.Row(8).find("Where is the PAF database located?"), std::string::npos);
  }
}

TEST(LocationMenu, ALongDirectoryIsShortenedToFitTheMenu) {
  ProgramRun run;
  // 1 + 70 + 12 = 83 characters, or 84 with the separator added, too long for a menu line.
  const std::string longPath = "/" + std::string(70, 'x') + "/end-of-path";
  run.WriteConfig({longPath});
  run.console.Extended(scan::kF1);
  EXPECT_TRUE(run.Run().Waiting());
  const std::string line = MenuLine(run, 10);
  // Of the 57 characters, "2. ..." takes 6 and leaves 51 for the path. The path is cut at its
  // front, so its last 13 characters, "/end-of-path/", stay readable.
  EXPECT_EQ(line.size(), 57u);
  EXPECT_EQ(line.substr(0, 6), "2. ...");
  EXPECT_EQ(line.substr(line.size() - 13), "/end-of-path/");
}

TEST(LocationMenu, ACommandLineDirectorySkipsTheMenu) {
  ProgramRun run;
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  run.console.Extended(scan::kF1);
  // The leading blanks are not taken as part of the directory, and the missing separator is added
  // before the path is recorded.
  EXPECT_TRUE(run.Run("  " + data.Path() + "paf").Waiting());
  EXPECT_NE(run.Row(8).find("Rules to follow"), std::string::npos);
  EXPECT_EQ(run.home.Read("bin/vorkel.CFG"), data.Path() + "paf/\r\n");

  ProgramRun missing;
  missing.console.Extended(scan::kF1);
  // This key answers the wait that follows a refused directory; after it the menu appears as if
  // nothing had been given on the command line.
  missing.console.Char('x');
  EXPECT_TRUE(missing.Run("/no/such/dir").Waiting());
  EXPECT_NE(missing.Row(8).find("Where is the PAF database located?"), std::string::npos);
}

TEST(LocationMenu, AnUnwritableRecentFileCostsOneLineOfNotice) {
  ProgramRun run;
  TempDir data;
  WriteMinimalDatabase(data, "paf");
  // Writing a file over a directory fails whatever rights the user running the tests has.
  run.home.MakeDirectory("bin/vorkel.CFG");  // a directory where the file should go
  run.console.Extended(scan::kF1);
  run.console.Char('1');
  run.console.Type(data.Path() + "paf");
  run.console.Enter();
  EXPECT_TRUE(run.Run().Waiting());
  EXPECT_NE(run.Row(8).find("Rules to follow"), std::string::npos);
  // Searching backwards from position 0 can match only at the start of the row, so this tests the
  // prefix and leaves the rest of the notice open.
  EXPECT_EQ(run.Row(25).rfind("Could not save the recent directories to ", 0), 0u) << run.Row(25);
}

}  // namespace
}  // namespace vorkel::testing
