#include "ui/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless_console.h"

namespace vorkel {
namespace {

constexpr char kBar = static_cast<char>(kProgressBarChar);

class ProgressTest : public ::testing::Test {
 protected:
  // Rows 24 and 25 start full of dots in another colour, so anything the meter leaves
  // alone can be seen.
  void SetUp() override {
    for (int r = 24; r <= 25; ++r)
      for (int c = 1; c <= kScreenColumns; ++c) ui.Screen().At(r, c) = Cell{'.', 0x1E};
  }
  std::string Row(int row) { return ui.Screen().RowText(row); }
  // The step display expected on row 25 over the dots.
  static std::string StepRow(const std::string& number, int bars) {
    std::string row = number + std::string(static_cast<std::size_t>(bars), kBar);
    return row + std::string(kScreenColumns - row.size(), '.');
  }

  HeadlessConsole con;
  Ui ui{con};
};

TEST_F(ProgressTest, HeaderPrintsTheScaleInGreyOnBlackWithoutEndingTheLine) {
  ui.text.SetColours(14, 1);
  ShowProgressHeader(ui);
  EXPECT_EQ(Row(24), std::string(kProgressScale) + std::string(kScreenColumns - 56, '.'));
  EXPECT_EQ(Row(24).find('%'), 3u);
  EXPECT_EQ(Row(24).substr(53, 3), "100");
  for (int c = 1; c <= 56; ++c) EXPECT_EQ(ui.Screen().At(24, c).attr, 7) << "column " << c;
  EXPECT_EQ(ui.Screen().At(24, 57).attr, 0x1E);
  EXPECT_EQ(ui.text.Row(), 24);
  EXPECT_EQ(ui.text.Column(), 57);
  EXPECT_EQ(Row(25), std::string(kScreenColumns, '.'));
}

TEST_F(ProgressTest, StepShowsFlooredPercentageAndBar) {
  struct Case {
    std::int32_t i, n;
    const char* number;
    int bars;
  };
  const std::vector<Case> cases = {
      {1, 8, "   12 ", 6},   {4, 8, "   50 ", 25},  {8, 8, "  100 ", 50},
      {1, 3, "   33 ", 16},  {2, 3, "   66 ", 33},  {3, 3, "  100 ", 50},
      // Files of more than 32767 records.
      {32768, 65536, "   50 ", 25}, {40000, 65000, "   61 ", 30}, {65000, 65000, "  100 ", 50},
      {1, 2000000000, "    0 ", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    ShowProgressHeader(ui);
    ShowProgress(ui, c.i, c.n);
    EXPECT_EQ(Row(25), StepRow(c.number, c.bars)) << c.i << " of " << c.n;
    for (int col = 1; col <= 6 + c.bars; ++col) EXPECT_EQ(ui.Screen().At(25, col).attr, 7);
  }
}

TEST_F(ProgressTest, BarGrowsOverWhatWasShownBeforeWithoutErasing) {
  ShowProgressHeader(ui);
  for (int i = 1; i <= 8; ++i) ShowProgress(ui, i, 8);
  EXPECT_EQ(Row(25), StepRow("  100 ", 50));
  // A new pass starting over leaves the old bar standing behind its own.
  ShowProgress(ui, 1, 8);
  EXPECT_EQ(Row(25), StepRow("   12 ", 50));
}

TEST_F(ProgressTest, NoStepsShowOnlyTheScaleAndStepsOutOfRangeStayOnIt) {
  ShowProgressHeader(ui);
  ShowProgress(ui, 0, 0);  // out of contract: must neither divide by zero nor write
  EXPECT_EQ(Row(25), std::string(kScreenColumns, '.'));
  ShowProgress(ui, 12, 8);  // past the end: held at 100 %
  EXPECT_EQ(Row(25), StepRow("  100 ", 50));
}

// A console that tells the two kinds of presentation apart.
class PresentCounting : public HeadlessConsole {
 public:
  struct Frame {
    bool now;
    std::string row24, row25;
  };
  std::vector<Frame> frames;
  void Present() override { Record(false); }
  void PresentNow() override { Record(true); }

 private:
  void Record(bool now) { frames.push_back({now, Screen().RowText(24), Screen().RowText(25)}); }
};

// The meter leaves exactly the cells that the scale and a step display at every step
// leave, and presents once per change of the display: the first and the last always.
TEST(ProgressMeter, ShowsWhatEveryStepWouldShowAndPresentsEachChangeOnce) {
  for (const bool scaleEveryStep : {false, true}) {
    for (const std::int32_t n : {1, 2, 3, 7, 8, 99, 100, 101, 199, 1000, 65535, 200001}) {
      if (scaleEveryStep && n > 65535) continue;
      SCOPED_TRACE(std::to_string(n) + " steps" + (scaleEveryStep ? ", scale every step" : ""));
      PresentCounting meterConsole;
      HeadlessConsole everyStepConsole;
      Ui meterUi(meterConsole), everyStepUi(everyStepConsole);
      ProgressMeter meter(meterUi, n, scaleEveryStep);
      ShowProgressHeader(everyStepUi);
      std::vector<int> changes;  // the steps at which the percentage changes
      int lastPercent = -1;
      for (std::int32_t i = 1; i <= n; ++i) {
        meter.Step(i);
        ShowProgress(everyStepUi, i, n);
        if (ProgressPercent(i, n) != lastPercent) changes.push_back(i);
        lastPercent = ProgressPercent(i, n);
        // Characters and colours of the meter's 56 columns on both rows.
        const Cell* shown = &meterConsole.Screen().At(24, 1);
        const Cell* expected = &everyStepConsole.Screen().At(24, 1);
        ASSERT_TRUE(std::equal(shown, shown + 56, expected) && std::equal(shown + 80, shown + 136, expected + 80))
            << "after step " << i;
      }
      const auto& frames = meterConsole.frames;
      ASSERT_EQ(frames.size(), changes.size());
      EXPECT_TRUE(frames.front().now);
      EXPECT_TRUE(frames.back().now);
      EXPECT_EQ(frames.back().row25.substr(0, 56), "  100 " + std::string(50, kBar));
      for (std::size_t k = 1; k < frames.size(); ++k) {
        EXPECT_NE(frames[k].row25, frames[k - 1].row25) << k;
        EXPECT_EQ(frames[k].now, k + 1 == frames.size()) << k;
      }
      EXPECT_LE(frames.size(), 101u);
    }
  }
}

TEST(ProgressMeter, APassWithoutStepsPresentsTheScale) {
  PresentCounting console;
  Ui ui(console);
  ProgressMeter meter(ui, 0);
  ASSERT_EQ(console.frames.size(), 1u);
  EXPECT_TRUE(console.frames[0].now);
  EXPECT_EQ(console.frames[0].row24.substr(0, 56), kProgressScale);
  EXPECT_EQ(console.frames[0].row25, std::string(kScreenColumns, ' '));
}

TEST_F(ProgressTest, HalvingPassesShowDoublingPercentages) {
  struct Case {
    std::int32_t names;
    std::vector<int> percents, bars;
  };
  const std::vector<Case> cases = {
      {1000, {0, 0, 0, 1, 3, 6, 12, 25, 50}, {0, 0, 0, 0, 1, 3, 6, 12, 25}},
      {8, {12, 25, 50}, {6, 12, 25}},
      {2, {50}, {25}},
      {3, {50}, {25}},
      {1, {}, {}},
      {0, {}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    HalvingPassProgress progress(c.names);
    ASSERT_EQ(progress.Passes(), static_cast<int>(c.percents.size())) << c.names << " names";
    for (std::size_t k = 0; k < c.percents.size(); ++k) {
      progress.ShowPass(ui);
      char number[8];
      std::snprintf(number, sizeof number, "%5d ", c.percents[k]);
      EXPECT_EQ(Row(24).substr(0, 56), kProgressScale);
      // Bars of earlier passes are never longer, so row 25 shows this pass's bar.
      EXPECT_EQ(Row(25), StepRow(number, c.bars[k])) << c.names << " names, pass " << k + 1;
    }
    if (c.percents.empty()) {
      progress.ShowPass(ui);
      EXPECT_EQ(Row(24), std::string(kScreenColumns, '.'));
      EXPECT_EQ(Row(25), std::string(kScreenColumns, '.'));
    }
  }
}

TEST(HalvingPassProgress, PassCountIsTheNumberOfGapHalvings) {
  for (std::int32_t n : {2, 7, 8, 9, 1023, 1024, 1025, 16384, 32767}) {
    int halvings = 0;
    for (std::int32_t gap = n / 2; gap > 0; gap /= 2) ++halvings;
    EXPECT_EQ(HalvingPassProgress(n).Passes(), halvings) << n;
  }
}

}  // namespace
}  // namespace vorkel
