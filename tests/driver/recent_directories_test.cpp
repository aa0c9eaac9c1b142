// The recent-directories list: reading, writing, moving to the front, its file name, and
// the run ending when the program's own path is unknown.

#include "driver/recent_directories.h"

#include <gtest/gtest.h>

#include "platform/us_keyboard.h"
#include "support/program_run.h"

namespace vorkel::testing {
namespace {

using List = std::vector<std::string>;

// The table drives one check: each case moves the chosen path in a copy of the list and compares
// the whole result, so order, removal of the old entry and length are tested together.
TEST(RecentDirectories, MoveToFront) {
  struct Case {
    List before;
    std::string chosen;
    List after;
  };
  // A list at its limit of eight. Adding /new/ pushes /8/ off the end, while choosing /8/, already
  // present, only reorders and loses nothing.
  const List eight{"/1/", "/2/", "/3/", "/4/", "/5/", "/6/", "/7/", "/8/"};
  const Case cases[] = {
      {{"/a/", "/b/", "/c/"}, "/b/", {"/b/", "/a/", "/c/"}},
      {{"/a/", "/b/", "/c/"}, "/d/", {"/d/", "/a/", "/b/", "/c/"}},
      {{"/a/", "/b/", "/c/"}, "/a/", {"/a/", "/b/", "/c/"}},
      {{"/a/", "/b/", "/c/"}, "/c/", {"/c/", "/a/", "/b/"}},
      {{}, "/a/", {"/a/"}},
      {eight, "/new/", {"/new/", "/1/", "/2/", "/3/", "/4/", "/5/", "/6/", "/7/"}},
      {eight, "/8/", {"/8/", "/1/", "/2/", "/3/", "/4/", "/5/", "/6/", "/7/"}},
      {{"/A/"}, "/a/", {"/a/", "/A/"}},  // equality is exact: paths keep their case
  };
  for (const Case& c : cases) {
    List list = c.before;
    MoveToFront(list, c.chosen);
    EXPECT_EQ(list, c.after) << c.chosen;
  }
}

TEST(RecentDirectories, ParseAndFormat) {
  EXPECT_EQ(ParseRecentDirectories(""), List{});
  // Both CR LF and a bare LF end a line, and a missing final slash is added: /a becomes /a/, /b/
  // stays.
  EXPECT_EQ(ParseRecentDirectories("/a\r\n/b/\r\n"), (List{"/a/", "/b/"}));
  // An empty line still counts as an entry and turns into "/" when the slash is added; the last
  // line needs no line end.
  EXPECT_EQ(ParseRecentDirectories("/a\n\n/c"), (List{"/a/", "/", "/c/"}));
  // Nine lines go in and eight come out, the same limit MoveToFront keeps.
  EXPECT_EQ(ParseRecentDirectories("1\n2\n3\n4\n5\n6\n7\n8\n9\n").size(), 8u);
  EXPECT_EQ(FormatRecentDirectories({"/a/", "/b/"}), "/a/\r\n/b/\r\n");
}

TEST(RecentDirectories, FileNameFollowsTheProgram) {
  EXPECT_EQ(ConfigurationFileName("/usr/local/bin/vorkel"), "/usr/local/bin/vorkel.CFG");
  // An existing extension is replaced instead of extended.
  EXPECT_EQ(ConfigurationFileName("/opt/tools/VORKEL.EXE"), "/opt/tools/VORKEL.CFG");
  // A dot in a directory name is no extension: only the last path component counts.
  EXPECT_EQ(ConfigurationFileName("/opt/my.tools/vorkel"), "/opt/my.tools/vorkel.CFG");
}

TEST(RecentDirectories, AProgramWithoutAKnownPathEndsAtTheMenu) {
  struct NoOwnPath : PosixFileSystem {
    std::string ExecutablePath() override { return {}; }
  } fs;
  HeadlessConsole console;
  console.Extended(scan::kF1);
  const int status = RunVorkel(console, fs, RunOptions{});
  EXPECT_EQ(status, 1);
  // Printed at the cursor, where the background screen left it (it may run on a row).
  std::string screen;
  // Rows are joined without a separator, so a message broken at the right edge is still found
  // whole.
  for (int r = 1; r <= 25; ++r) screen += console.Screen().RowText(r);
  EXPECT_NE(screen.find("Failed to find original directory"), std::string::npos);
}

TEST(RecentDirectories, AnUnwritableProgramDirectoryUsesTheUserConfiguration) {
  struct ReadOnlyProgram : PosixFileSystem {
    using PosixFileSystem::PosixFileSystem;
    bool IsWritableDirectory(const std::string&) override { return false; }
    std::optional<std::string> Environment(const std::string& name) override {
      // Points the user configuration into the temporary directory, so the test leaves the real
      // one alone; other variables pass through.
      if (name == "XDG_CONFIG_HOME") return config;
      return PosixFileSystem::Environment(name);
    }
    std::string config;
  };
  TempDir home, data;
  WriteMinimalDatabase(data, "paf");
  ReadOnlyProgram fs(home.Path() + "bin/vorkel");
  fs.config = home.Path() + "config";
  HeadlessConsole console;
  TypeDirectory(console, data.Path() + "paf");
  // The script ends once the directory is typed, so the run throws when it asks for more input.
  // The list must already be on disk by then.
  try {
    RunVorkel(console, fs, RunOptions{});
  } catch (const HeadlessConsole::ScriptExhausted&) {
  }
  EXPECT_EQ(home.Read("config/vorkel/vorkel.CFG"), data.Path() + "paf/\r\n");
}

}  // namespace
}  // namespace vorkel::testing
