// Find in the name list of a whole run: F3 or Ctrl+F, the typed text, F3 again, Enter and
// Esc, with the page, the scroll bar and row 24 checked against the screen the arrow keys
// leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

constexpr int kHighlight = 79;   // bright white on red
constexpr int kErrorSound = 11;  // the name list editor's
constexpr std::uint8_t kCtrlF = 6;

// 160 fillers A001 to A160, then in the list's order Blacksmith (161), NAME (162),
// Smith (163), smyth (164), Smythe (165), Taylor (166) and Zimmer (167), each used once.
// Smith lies nine columns of 18 after the first word, where Right pressed nine times
// from the top lands.
DatabaseBuilder FindDatabase() {
  DatabaseBuilder db;
  db.words = {"NAME", "Zimmer", "smyth", "Smith", "Taylor", "Blacksmith", "Smythe"};
  for (int i = 1; i <= 160; ++i) {
    std::string word = std::to_string(1000 + i);
    word[0] = 'A';
    db.words.push_back(word);
  }
  db.UseEveryWordOnce();
  return db;
}

// The spelling in the one slot that shows the highlight, or "" when not exactly one does.
std::string HighlightedWord(const ProgramRun& run) {
  std::vector<std::string> words;
  for (int column : {3, 22, 41, 60})
    for (int row = 2; row <= 19; ++row)
      if (run.Attr(row, column) == kHighlight) words.push_back(Trimmed(run.Text(row, column, 16)));
  return words.size() == 1 ? words.front() : "";
}

int ErrorSounds(const ProgramRun& run) {
  const std::vector<int>& sounds = run.console.Sounds();
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), kErrorSound));
}

// A run into the name list of FindDatabase, then `keys`; still waiting in the list.
struct FindRun {
  TempDir data;
  ProgramRun run;
  explicit FindRun(const std::function<void(HeadlessConsole&)>& keys) {
    TypeDirectory(run.console, FindDatabase().WriteTo(data));
    run.console.Char('0');
    run.console.Pause(1000);
    keys(run.console);
    EXPECT_TRUE(run.Run().Waiting());
  }
};

// Every cell, character and attribute, and the cursor, alike.
void ExpectSameScreen(const ProgramRun& a, const ProgramRun& b) {
  EXPECT_EQ(a.Frame(), b.Frame());
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      ASSERT_EQ(a.Attr(row, column), b.Attr(row, column)) << "row " << row << ", column " << column;
  EXPECT_EQ(a.Screen().cursor, b.Screen().cursor);
}

TEST(NameFind, TypingFindsTheFirstWordBeginningWithTheTextAndF3TheNextHoldingIt) {
  using C = HeadlessConsole&;
  struct Case {
    const char* name;
    std::function<void(C)> keys;  // after Find has been opened
    std::string highlighted;
    std::string findText;  // after "Find: " on row 24
    int errorSounds;
  };
  const Case cases[] = {
      {"opened", [](C) {}, "A001", "", 0},
      {"one letter, letter case aside", [](C c) { c.Type("s"); }, "Smith", "s", 0},
      {"more letters", [](C c) { c.Type("SMY"); }, "smyth", "SMY", 0},
      {"Backspace finds again from the top", [](C c) { c.Type("smyt"); c.Char(key_char::kBackspace);
         c.Char(key_char::kBackspace); }, "Smith", "sm", 0},
      {"Backspace to nothing goes back to the start", [](C c) { c.Type("t"); c.Char(key_char::kBackspace); },
       "A001", "", 0},
      {"a text nothing begins with leaves the highlight", [](C c) { c.Type("smx"); }, "Smith",
       "smx", 1},
      {"F3: the next word holding the text", [](C c) { c.Type("sm"); c.Extended(scan::kF3); }, "smyth",
       "sm", 0},
      {"Ctrl+F as F3", [](C c) { c.Type("sm"); c.Char(kCtrlF); c.Char(kCtrlF); }, "Smythe", "sm", 0},
      {"past the last word F3 goes round, with the error sound",
       [](C c) { c.Type("sm"); for (int i = 0; i < 3; ++i) c.Extended(scan::kF3); }, "Blacksmith",
       "sm", 1},
      {"and on from there", [](C c) { c.Type("sm"); for (int i = 0; i < 4; ++i) c.Extended(scan::kF3); }, "Smith",
       "sm", 1},
      {"F3 without a text", [](C c) { c.Extended(scan::kF3); }, "A001", "", 1},
      {"F3 when no other word holds the text", [](C c) { c.Type("tay"); c.Extended(scan::kF3); }, "Taylor",
       "tay", 1},
      {"a seventeenth character; blanks match the spelling's padding",
       [](C c) { c.Type("A001" + std::string(13, ' ')); }, "A001", "A001", 1},
      {"another key", [](C c) { c.Type("z"); c.Extended(scan::kUp); }, "Zimmer", "z", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FindRun find([&](C console) {
      console.Extended(scan::kF3);
      c.keys(console);
    });
    EXPECT_EQ(HighlightedWord(find.run), c.highlighted);
    std::string findLine = "Find: " + c.findText;
    findLine.resize(22, ' ');
    EXPECT_EQ(find.run.Text(24, 39, 22), findLine);
    EXPECT_EQ(find.run.Attr(24, 39), 7);
    EXPECT_EQ(ErrorSounds(find.run), c.errorSounds);
  }
}

// Enter leaves the list as the arrow keys would have left it on the same word: the same
// page, highlight and scroll bar, row 24 as it was.
TEST(NameFind, EnterKeepsTheHighlightWithThePageAndScrollBarOfTheArrowKeys) {
  FindRun arrows([](HeadlessConsole& c) {
    for (int i = 0; i < 9; ++i) c.Extended(scan::kRight);
  });
  FindRun find([](HeadlessConsole& c) {
    c.Char(kCtrlF);
    c.Type("smi");
    c.Enter();
  });
  EXPECT_EQ(HighlightedWord(find.run), "Smith");
  EXPECT_EQ(find.run.Text(2, 3, 4), "A109");  // the page moved by whole columns
  ExpectSameScreen(find.run, arrows.run);
  EXPECT_EQ(ErrorSounds(find.run), 0);
}

// Esc puts back the page Down had moved by one word, which no jump to the same word would
// give back, and the scroll bar; the list then goes on from there.
TEST(NameFind, EscPutsBackTheHighlightAndThePage) {
  const auto before = [](HeadlessConsole& c) {
    c.Extended(scan::kPgDn);
    c.Extended(scan::kDown);  // A073, the page from A002
  };
  FindRun untouched(before);
  FindRun find([&](HeadlessConsole& c) {
    before(c);
    c.Extended(scan::kF3);
    c.Type("sm");
    c.Extended(scan::kF3);
    c.Esc();
  });
  EXPECT_EQ(HighlightedWord(find.run), "A073");
  EXPECT_EQ(find.run.Text(2, 3, 4), "A002");
  ExpectSameScreen(find.run, untouched.run);

  // Closed, Find leaves the keys to the list: Del deletes the word put back.
  FindRun deleted([&](HeadlessConsole& c) {
    before(c);
    c.Extended(scan::kF3);
    c.Type("z");
    c.Esc();
    c.Extended(scan::kDelete);
  });
  EXPECT_EQ(Trimmed(deleted.run.Text(19, 60, 19)), "A073            -1");
}

}  // namespace
}  // namespace vorkel::testing
