// F2 in the name list of a whole run: the window of who uses the highlighted word, its
// lines those of --uses, scrolled with the keys, and the screen under it given back
// cell for cell when Esc closes it.

#include <gtest/gtest.h>

#include <functional>

#include "commands/command_run.h"
#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// NAME 1, Smith 2, John 3, Mary 4, London 5; in the list John, London, Mary, NAME,
// Smith. Smith is used 23 times in 22 records: individuals 1 to 20, individual 22
// twice, marriage 1; individual 21 carries the D mark and is left out.
DatabaseBuilder SmithDatabase() {
  DatabaseBuilder db;
  db.words = {"NAME", "Smith", "John", "Mary", "London"};
  for (int i = 1; i <= 20; ++i)
    db.individuals.push_back(PersonWith({static_cast<std::uint16_t>(i % 2 == 1 ? 3 : 4), 2, 0, 0, 0, 5}));
  db.individuals.push_back(PersonWith({3, 2}, 'D'));
  db.individuals.push_back(PersonWith({2, 4, 2}));
  db.marriages.push_back(CoupleWith({2, 0, 0, 0, 3}));
  return db;
}

// A run in the name list on Smith (End), then `keys`; the screen as it stands when the
// script runs out.
ScreenMemory ScreenAfter(const std::string& directory, const std::function<void(HeadlessConsole&)>& keys,
                         std::vector<int>* sounds = nullptr) {
  ProgramRun run;
  TypeDirectory(run.console, directory);
  run.console.Char('0');
  run.console.Pause(1000);
  run.console.Extended(scan::kEnd);
  keys(run.console);
  EXPECT_TRUE(run.Run().Waiting());
  if (sounds) *sounds = run.console.Sounds();
  return run.Screen();
}

std::string Cut(const std::string& line) {
  std::string cut = line.substr(0, 72);
  cut.resize(72, ' ');
  return cut;
}

std::string RowText(const ScreenMemory& screen, int row, int column, int length) {
  return screen.RowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

TEST(UsesWindow, ShowsTheLinesOfUsesScrollsAndGivesTheScreenBack) {
  TempDir data;
  const std::string db = SmithDatabase().WriteTo(data);
  // The lines --uses prints for Smith (word 5), without their indent.
  const CommandResult uses = RunProgram({"--uses", db, "5"});
  ASSERT_EQ(uses.status, 0) << uses.err;
  std::vector<std::string> lines = Lines(uses.out);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "5 \"Smith\" (name 2): 23 uses");
  lines.erase(lines.begin());
  for (std::string& line : lines) line.erase(0, 2);
  EXPECT_EQ(lines[0], "INDIV2.DAT 1, column 3: John / Smith / London");
  EXPECT_EQ(lines[20], "INDIV2.DAT 22, columns 1 and 5: Smith / Mary / Smith");
  EXPECT_EQ(lines[21], "MARR2.DAT 1, column 11: Smith / John");

  const auto expectPage = [&](const ScreenMemory& screen, int first, const std::string& footer) {
    EXPECT_EQ(RowText(screen, 2, 3, 76), "\xDA" + std::string(29, '\xC4') + " Smith: 23 uses " + std::string(29, '\xC4') + "\xBF");
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(RowText(screen, 3 + i, 3, 2), "\xB3 ") << i;
      EXPECT_EQ(RowText(screen, 3 + i, 5, 72), Cut(lines[static_cast<std::size_t>(first + i)])) << i;
      EXPECT_EQ(RowText(screen, 3 + i, 77, 2), " \xB3") << i;
      EXPECT_EQ(screen.At(3 + i, 10).attr, 15 + 16 * 1) << i;  // white on blue
    }
    const std::string bottom = RowText(screen, 19, 3, 76);
    EXPECT_NE(bottom.find(footer), std::string::npos) << bottom;
    EXPECT_EQ(screen.At(2, 3).attr, 14 + 16 * 1);  // the frame yellow on blue
  };
  expectPage(ScreenAfter(db, [](HeadlessConsole& c) { c.Extended(scan::kF2); }), 0,
             " 1-16 of 22  \x18 \x19 PgUp PgDn  Esc closes ");
  expectPage(ScreenAfter(db, [](HeadlessConsole& c) {
               c.Extended(scan::kF2);
               c.Extended(scan::kPgDn);
             }),
             6, " 7-22 of 22 ");
  expectPage(ScreenAfter(db, [](HeadlessConsole& c) {
               c.Extended(scan::kF2);
               c.Extended(scan::kEnd);
               c.Extended(scan::kUp);
               c.Extended(scan::kUp);
               c.Extended(scan::kDown);
             }),
             5, " 6-21 of 22 ");
  expectPage(ScreenAfter(db, [](HeadlessConsole& c) {
               c.Extended(scan::kF2);
               c.Extended(scan::kDown);
               c.Extended(scan::kPgUp);
               c.Extended(scan::kUp);
             }),
             0, " 1-16 of 22 ");

  // Closed with Esc after scrolling and a key it refuses (with the error sound), the
  // screen is the one F2 found, every cell and attribute; the list goes on as before.
  std::vector<int> before, after;
  const ScreenMemory plain = ScreenAfter(db, [](HeadlessConsole&) {}, &before);
  const ScreenMemory closed = ScreenAfter(db, [](HeadlessConsole& c) {
    c.Extended(scan::kF2);
    c.Extended(scan::kPgDn);
    c.Char('x');
    c.Esc();
  }, &after);
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      ASSERT_EQ(closed.At(row, column), plain.At(row, column)) << row << ", " << column;
  before.push_back(11);
  EXPECT_EQ(after, before);
  EXPECT_EQ(ScreenRows(ScreenAfter(db, [](HeadlessConsole& c) {
              c.Extended(scan::kF2);
              c.Esc();
              c.Extended(scan::kUp);
            }), 1, kScreenRows),
            ScreenRows(ScreenAfter(db, [](HeadlessConsole& c) { c.Extended(scan::kUp); }), 1, kScreenRows));
}

TEST(UsesWindow, FewUsesMakeASmallWindowAndWideLinesMoveSideways) {
  TempDir data;
  DatabaseBuilder db;
  db.words = {"NAME", "Alongwordofsixtn", "Brown", "Unused"};
  Individual wide;
  wide.names.fill(2);
  wide.names[0] = 3;
  db.individuals = {wide, PersonWith({3})};
  const std::string dir = db.WriteTo(data);
  // Brown is word 2: used by two individuals; Unused, word 4, by nobody.
  const auto open = [&](std::function<void(HeadlessConsole&)> keys) {
    ProgramRun run;
    TypeDirectory(run.console, dir);
    run.console.Char('0');
    run.console.Pause(1000);
    keys(run.console);
    EXPECT_TRUE(run.Run().Waiting());
    return run.Screen();
  };
  const ScreenMemory two = open([](HeadlessConsole& c) {
    c.Extended(scan::kDown);
    c.Extended(scan::kF2);
  });
  EXPECT_EQ(RowText(two, 2, 3, 76), "\xDA" + std::string(29, '\xC4') + " Brown: 2 uses " + std::string(30, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(two, 3, 5, 30), "INDIV2.DAT 1, column 1: Brown ");
  EXPECT_EQ(RowText(two, 4, 5, 30), "INDIV2.DAT 2, column 1: Brown ");
  EXPECT_NE(RowText(two, 5, 3, 76).find(" \x1B \x1A  Esc closes "), std::string::npos);
  // Right moves the lines 8 columns; the short line is blank there.
  const ScreenMemory moved = open([](HeadlessConsole& c) {
    c.Extended(scan::kDown);
    c.Extended(scan::kF2);
    c.Extended(scan::kRight);
  });
  EXPECT_EQ(RowText(moved, 3, 5, 22), "AT 1, column 1: Brown ");
  EXPECT_EQ(RowText(moved, 4, 5, 22), "AT 2, column 1: Brown ");

  const ScreenMemory none = open([](HeadlessConsole& c) {
    c.Extended(scan::kEnd);
    c.Extended(scan::kF2);
  });
  EXPECT_EQ(RowText(none, 3, 5, 46), "No individual or marriage refers to this word.");
  EXPECT_NE(RowText(none, 2, 3, 76).find(" Unused: 0 uses "), std::string::npos);
  EXPECT_NE(RowText(none, 4, 3, 76).find(" Esc closes "), std::string::npos);
}

}  // namespace
}  // namespace vorkel::testing
