/*
 * Passes progress reports on to the status window, the meter and the sort display. BeginPass must
 * come before Report, which uses meter_ without a test; both refresh nextReport_ from the meter.
 */
#include "driver/screen_progress.h"

#include "driver/driver.h"

namespace vorkel {

void ScreenProgress::BeginPhase(const std::string& title, bool meterFollows) {
  if (screen_) ShowStatus(ui_, *screen_, title, meterFollows ? PhaseMeter::kFollows : PhaseMeter::kNone);
}

int ScreenProgress::PendingStop() { return ui_.console.PendingStop(); }

void ScreenProgress::BeginPass(std::int32_t steps, bool scaleEveryStep) {
  // Replaces the meter of the pass before.
  meter_.emplace(ui_, steps, scaleEveryStep);
  nextReport_ = meter_->NextChange();
}

void ScreenProgress::Report(std::int32_t i) {
  meter_->Step(i);
  nextReport_ = meter_->NextChange();
}

void ScreenProgress::BeginSortPasses(std::int32_t words) { sortPasses_.emplace(words); }

void ScreenProgress::SortPass() {
  // Without an earlier BeginSortPasses nothing is drawn.
  if (sortPasses_) sortPasses_->ShowPass(ui_);
}

void ShowRootSearch(Ui& ui, const RootPlacement& placement) {
  const std::vector<std::string> lines = RootSearchLines(placement);
  if (lines.empty()) return;
  // When not cleared, the screen keeps whatever the lines do not overwrite.
  if (RootSearchClearsScreen(placement))
    ui.text.Clear();
  else
    ui.text.Locate(1, 1);
  for (const std::string& line : lines) ui.text.PrintLine(line);
  ui.console.Present();
}

}  // namespace vorkel
