#include "ui/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vorkel {
namespace {

double Fraction(std::int32_t i, std::int32_t n) {
  return static_cast<double>(std::clamp(i, 0, n)) / static_cast<double>(n);
}

}  // namespace

void ShowProgressHeader(Ui& ui) {
  ui.text.SetColours(7, 0);
  ui.text.Locate(24, 1);
  ui.text.Print(kProgressScale);
}

void ShowProgressStep(Ui& ui, int percent, int barCells) {
  char text[16 + kProgressBarCells];
  const int numberLength = std::snprintf(text, 16, "%5d ", percent);
  const int cells = std::clamp(barCells, 0, kProgressBarCells);
  std::fill_n(text + numberLength, cells, static_cast<char>(kProgressBarChar));
  ui.text.Locate(25, 1);
  ui.text.Print(std::string_view(text, static_cast<std::size_t>(numberLength + cells)));
}

int ProgressPercent(std::int32_t i, std::int32_t n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::floor(Fraction(i, n) * 100.0));
}

void ShowProgress(Ui& ui, std::int32_t i, std::int32_t n) {
  // A pass without steps has nothing to show (and would divide by zero); a position
  // outside 0..n is held at the ends so the bar never runs past the scale.
  if (n <= 0) return;
  const double fraction = Fraction(i, n);
  ShowProgressStep(ui, static_cast<int>(std::floor(fraction * 100.0)),
                   static_cast<int>(std::floor(fraction * kProgressBarCells)));
}

ProgressMeter::ProgressMeter(Ui& ui, std::int32_t steps, bool scaleEveryStep)
    : ui_(ui), steps_(steps), scaleEveryStep_(scaleEveryStep) {
  ShowProgressHeader(ui_);
  if (steps_ <= 0) {
    // No step will come: the scale is the pass's last state.
    nextChange_ = std::numeric_limits<std::int32_t>::max();
    ui_.console.PresentNow();
  }
}

void ProgressMeter::Show(std::int32_t i) {
  // The bar is half the percentage: x * 100 is exactly twice x * 50 in floating point,
  // so the floor of the bar cannot change while the floor of the percentage stays.
  if (scaleEveryStep_) ShowProgressHeader(ui_);
  ShowProgress(ui_, i, steps_);
  const int percent = ProgressPercent(i, steps_);
  const bool last = i >= steps_;
  if (!shownOnce_ || last)
    ui_.console.PresentNow();
  else
    ui_.console.Present();
  shownOnce_ = true;

  // The first later step with a greater percentage: the exact boundary, corrected for
  // the rounding of the floating-point quotient (never more than a step away).
  if (last || percent >= 100) {
    nextChange_ = std::numeric_limits<std::int32_t>::max();
    return;
  }
  const std::int64_t n = steps_;
  auto next = static_cast<std::int32_t>(std::max<std::int64_t>(i + 1, ((percent + 1) * n + 99) / 100));
  while (next > i + 1 && ProgressPercent(next - 1, steps_) > percent) --next;
  while (next < steps_ && ProgressPercent(next, steps_) <= percent) ++next;
  nextChange_ = next;
}

HalvingPassProgress::HalvingPassProgress(std::int32_t names) {
  if (names < 2) return;
  // log2 n as the quotient of natural logarithms; exact enough that its floor is the
  // number of gap halvings for every table size the sort handles.
  passes_ = static_cast<int>(std::floor(std::log(static_cast<double>(names)) / std::log(2.0)));
  percent_ = 100.0 / std::pow(2.0, passes_);
}

int HalvingPassProgress::Percent() const { return static_cast<int>(std::floor(percent_)); }

int HalvingPassProgress::BarCells() const { return static_cast<int>(std::floor(percent_ / 2.0)); }

void HalvingPassProgress::ShowPass(Ui& ui) {
  if (passes_ == 0) return;
  ShowProgressHeader(ui);
  ShowProgressStep(ui, Percent(), BarCells());
  ++shown_;
  if (shown_ == 1 || shown_ >= passes_)
    ui.console.PresentNow();
  else
    ui.console.Present();
  percent_ *= 2.0;
}

}  // namespace vorkel
