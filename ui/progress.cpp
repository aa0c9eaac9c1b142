#include "ui/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vorkel {

void ShowProgressHeader(Ui& ui) {
  ui.text.SetColours(7, 0);
  ui.text.Locate(24, 1);
  ui.text.Print(kProgressScale);
}

void ShowProgressStep(Ui& ui, int percent, int barCells) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d ", percent);
  ui.text.Locate(25, 1);
  ui.text.Print(number);
  ui.text.Print(std::string(static_cast<std::size_t>(std::clamp(barCells, 0, kProgressBarCells)),
                            static_cast<char>(kProgressBarChar)));
}

void ShowProgress(Ui& ui, std::int32_t i, std::int32_t n) {
  // A pass without steps has nothing to show (and would divide by zero); a position
  // outside 0..n is held at the ends so the bar never runs past the scale.
  if (n <= 0) return;
  const double fraction = static_cast<double>(std::clamp(i, 0, n)) / static_cast<double>(n);
  ShowProgressStep(ui, static_cast<int>(std::floor(fraction * 100.0)),
                   static_cast<int>(std::floor(fraction * kProgressBarCells)));
  ui.console.Present();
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
  ui.console.Present();
  percent_ *= 2.0;
}

}  // namespace vorkel
