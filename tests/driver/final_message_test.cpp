// The closing message after a completed rebuild, on the banner.

#include <gtest/gtest.h>

#include "driver/fixed_screens.h"
#include "platform/program_exit.h"
#include "support/program_run.h"
#include "support/screen_text.h"

namespace vorkel::testing {
namespace {

// Each path gets a fresh console, so a row left by one case cannot satisfy the next. The root is
// the edge case: once its separator is dropped no directory remains, so the sentence ends right
// after FRCHK, without even the space that would come before a path.
TEST(FinalMessage, NamesTheDirectoryWithoutItsTrailingSeparator) {
  struct Case {
    std::string directory;
    std::string firstLine;
  };
  const Case cases[] = {
      {"/home/jo/paf/", "VORKEL has finished.  Check the results with FRCHK /home/jo/paf."},
      {"/home/jo/paf", "VORKEL has finished.  Check the results with FRCHK /home/jo/paf."},
      {"/", "VORKEL has finished.  Check the results with FRCHK."},
  };
  for (const Case& c : cases) {
    HeadlessConsole console;
    Ui ui(console);
    const RunEnd end = ShowFinalMessage(ui, c.directory);
    EXPECT_EQ(end.kind, RunEnd::Kind::kNormal);
    EXPECT_EQ(end.status, 0);
    const ScreenMemory& s = console.Screen();
    EXPECT_EQ(s.RowText(1), std::string(80, '\xB2'));
    // Rows are counted from 1 but the returned string from 0, so substr(30, 17) is screen columns
    // 31 to 47, the title with its stars and outer spaces.
    EXPECT_EQ(s.RowText(2).substr(30, 17), " * Brindlecart * ");
    EXPECT_EQ(Trimmed(s.RowText(7)), c.firstLine) << c.directory;
    EXPECT_EQ(Trimmed(s.RowText(8)),
              "The original copies of INDIV2.DAT, MARR2.DAT, and NAME2.DAT have been renamed");
    EXPECT_EQ(Trimmed(s.RowText(11)), "files to their original names (see your DOS manual for details).");
    EXPECT_EQ(Trimmed(s.RowText(12)), "If you have any questions, read the VORKELxx.DOC file.");
    EXPECT_EQ(s.At(7, 1).attr, 14);  // the banner leaves yellow on black
  }
}

}  // namespace
}  // namespace vorkel::testing
