#pragma once
// The progress meter on the two bottom rows: a fixed percentage scale on row 24 and, on
// row 25, the percentage reached followed by a bar of half blocks (50 cells at 100 %).
// It is written at fixed positions through the text output; it has no window and saves
// nothing underneath.

#include <cstdint>

#include "ui/ui.h"

namespace vorkel {

// The scale: its % in column 4, 1 in column 7, 50 in columns 31-32, 100 in columns 54-56.
inline constexpr char kProgressScale[] = "   %  1                       50                     100";
inline constexpr std::uint8_t kProgressBarChar = 223;  // upper half block
inline constexpr int kProgressBarCells = 50;           // the bar at 100 %

// Sets light grey on black and prints the scale at row 24, column 1 (no line end).
void ShowProgressHeader(Ui& ui);

// Step i of n (1 <= i <= n): at row 25, column 1 the percentage floor(i / n x 100) as
// "##### " and then floor(i / n x 50) bar cells. Nothing is erased first, so the bar
// only grows within a pass. Draws only; presenting the screen is the caller's part.
void ShowProgress(Ui& ui, std::int32_t i, std::int32_t n);

// The percentage ShowProgress shows for step i of n (i held to 0..n; 0 for n <= 0).
int ProgressPercent(std::int32_t i, std::int32_t n);

// Writes one step display at row 25, column 1: `percent` right-aligned in five columns
// and a blank, then `barCells` half blocks.
void ShowProgressStep(Ui& ui, int percent, int barCells);

// One pass of n steps on the meter, shown as ShowProgressHeader once and ShowProgress
// (i, n) at every step would show it, at a fraction of the cost: the number and the bar
// change at most 101 times a pass, and the step display is drawn only when they do
// (the bar grows only when the number does). With `scaleEveryStep` the scale is
// printed again with every drawn step display (the same cells).
//
// The screen is presented whenever the display changes, at the console's bounded rate
// during the pass; the first display of a pass (which also brings the phase's status
// window to the user) and its last are always presented, and so is the bare scale of a
// pass without steps.
class ProgressMeter {
 public:
  ProgressMeter(Ui& ui, std::int32_t steps, bool scaleEveryStep = false);

  // At the start of step i, for i = 1 to steps in order.
  void Step(std::int32_t i) {
    if (i >= nextChange_) Show(i);
  }
  // The first step whose display differs from the one shown: Step does nothing before.
  std::int32_t NextChange() const { return nextChange_; }

 private:
  void Show(std::int32_t i);

  Ui& ui_;
  std::int32_t steps_;
  bool scaleEveryStep_;
  std::int32_t nextChange_ = 0;  // the first step whose display differs from the one shown
  bool shownOnce_ = false;
};

// The meter of a sort done in passes whose gap halves each time (floor(log2 n) passes for
// n names). The percentage starts at 100 / 2^floor(log2 n) and doubles after every pass,
// so the last pass shows 50 and a half bar.
class HalvingPassProgress {
 public:
  explicit HalvingPassProgress(std::int32_t names);

  // floor(log2 n); 0 for fewer than 2 names, where no pass runs.
  int Passes() const { return passes_; }
  // What the next pass shows.
  int Percent() const;
  int BarCells() const;

  // At the start of a pass: the scale and the step display, presented (the first and
  // the last pass always, the others at the console's bounded rate); then doubles the
  // percentage.
  void ShowPass(Ui& ui);

 private:
  int passes_ = 0;
  int shown_ = 0;
  double percent_ = 0.0;
};

}  // namespace vorkel
