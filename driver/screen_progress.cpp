#include "driver/screen_progress.h"

namespace vorkel {

void ScreenProgress::BeginPass(std::int32_t steps, bool scaleEveryStep) {
  steps_ = steps;
  scaleEveryStep_ = scaleEveryStep;
  if (!scaleEveryStep) ShowProgressHeader(ui_);
}

void ScreenProgress::Step(std::int32_t i) {
  if (scaleEveryStep_) ShowProgressHeader(ui_);
  ShowProgress(ui_, i, steps_);
}

void ScreenProgress::BeginSortPasses(std::int32_t words) { sortPasses_.emplace(words); }

void ScreenProgress::SortPass() {
  if (sortPasses_) sortPasses_->ShowPass(ui_);
}

void ShowRootSearch(Ui& ui, const RootPlacement& placement) {
  const std::vector<std::string> lines = RootSearchLines(placement);
  if (lines.empty()) return;
  if (RootSearchClearsScreen(placement))
    ui.text.Clear();
  else
    ui.text.Locate(1, 1);
  for (const std::string& line : lines) ui.text.PrintLine(line);
  ui.console.Present();
}

}  // namespace vorkel
