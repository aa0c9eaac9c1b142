// The load's and the rebuild's reports on the screen: the sort's passes and a pass's
// steps on the meter of the two bottom rows, and what the search for the root word came
// to from row 1.

#include "driver/screen_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names/record_array.h"
#include "platform/headless_console.h"
#include "rebuild/kept_sort.h"
#include "support/screen_text.h"
#include "ui/progress.h"
#include "ui/ui.h"

namespace vorkel::testing {
namespace {

// Each member is built on a reference to the one before it, so the declaration order must stay.
// Row() drops blanks at the end only; leading ones count in the comparisons below.
struct Screen {
  HeadlessConsole console;
  Ui ui{console};
  ScreenProgress progress{ui};
  std::string Row(int row) const { return Trimmed(console.Screen().RowText(row)); }
};

// One cell stands for two percent, rounded down: 25 percent is 12 cells, 100 percent is 50.
std::string Bars(int cells) { return std::string(static_cast<std::size_t>(cells), static_cast<char>(kProgressBarChar)); }

TEST(ScreenProgress, SortShowsEveryPassAsItStarts) {
  Screen s;
  std::vector<std::string> shown;
  // Each present adds the meter's row, and the list is compared whole, so an extra or missing
  // present during the sort fails the test.
  s.console.onPresent = [&](const ScreenMemory& screen) { shown.push_back(Trimmed(screen.RowText(25))); };
  RecordArrayStore store;
  NameTable table(store);
  ASSERT_GT(table.Create(8), 0);
  for (int k = 1; k <= 8; ++k) {
    NameRecord word;
    SetSpelling(word, std::string(1, static_cast<char>('J' - k)));
    word.useCount = 1;
    word.oldNumber = 9 - k;
    table.Put(k, word);
  }
  SortKeptNames(table, 8, s.progress);
  EXPECT_EQ(shown, (std::vector<std::string>{"   12 " + Bars(6), "   25 " + Bars(12), "   50 " + Bars(25)}));
  EXPECT_EQ(s.Row(24), kProgressScale);

  // The hook still records here; a single word needs no pass, so nothing may be presented.
  shown.clear();
  SortKeptNames(table, 1, s.progress);
  EXPECT_TRUE(shown.empty());
}

TEST(ScreenProgress, APassEndsWithAFullMeter) {
  Screen s;
  s.progress.BeginPass(2, true);
  s.progress.Step(1);
  s.progress.Step(2);
  // Six columns for the figure and its blank plus 50 cells make 56.
  EXPECT_EQ(s.console.Screen().RowText(24).substr(0, 56), kProgressScale);
  EXPECT_EQ(s.Row(25), "  100 " + Bars(50));
}

TEST(ScreenProgress, RootSearchIsShownFromRowOneOnAScreenClearedOnlyWithoutARootWord) {
  const std::vector<std::string> foundOneByOne = {
      "The root name was not found.  Initiating a detailed search to verify.", "",
      "Root name found!  Continuing with left and right links.", ""};
  // The empty first entry is row 1, so the message stands on row 2.
  const std::vector<std::string> notPresent = {"", "Root name verified not present.", ""};
  std::vector<std::string> noFreeElement = notPresent;
  for (const std::string_view line : kContactLines) noFreeElement.emplace_back(line);
  noFreeElement.insert(noFreeElement.end(), {"", "for corrective action.  Thank you."});
  struct Case {
    const char* what;
    RootPlacement placement;
    std::vector<std::string> rows;  // rows 1 on
    bool cleared;
  };
  const Case cases[] = {
      {"found by the store's search", {RootOutcome::kFound, 2, false}, {}, false},
      {"found one by one", {RootOutcome::kFound, 1, true}, foundOneByOne, false},
      {"added", {RootOutcome::kAddedRepeatSort, 0, true}, notPresent, true},
      {"no free element", {RootOutcome::kNoFreeElement, 0, true}, noFreeElement, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    // This text lies below the rows compared in the loop, so whether it survives tells if the
    // report cleared the screen.
    s.ui.text.Locate(10, 10);
    s.ui.text.Print("earlier text");
    s.progress.RootWordSearched(c.placement);
    for (int r = 1; r <= 9; ++r) {
      // Rows after the end of a case's list must be blank.
      const std::string expected = r <= static_cast<int>(c.rows.size()) ? c.rows[static_cast<std::size_t>(r - 1)] : "";
      EXPECT_EQ(s.Row(r), expected) << "row " << r;
    }
    // Printing began at column 10, hence nine leading blanks.
    EXPECT_EQ(s.Row(10), c.cleared ? "" : std::string(9, ' ') + "earlier text");
  }
}

}  // namespace
}  // namespace vorkel::testing
