#pragma once
// The load's and the rebuild's reports on the screen: each phase in the status window,
// its passes on the progress meter of the two bottom rows, and what the search for the
// root word came to.

#include <optional>

#include "driver/run_state.h"

#include "load/run_progress.h"
#include "rebuild/root_placement.h"
#include "ui/progress.h"
#include "ui/ui.h"

namespace vorkel {

// The lines of RootSearchLines from row 1, on a cleared screen when no root word was
// found; nothing when the store's search found it.
void ShowRootSearch(Ui& ui, const RootPlacement& placement);

class ScreenProgress final : public RunProgress {
 public:
  // The meter alone: the phases are announced by whoever runs them.
  explicit ScreenProgress(Ui& ui) : ui_(ui) {}
  // The meter, and the phases announced in the run's status window.
  ScreenProgress(Ui& ui, ScreenState& screen) : ui_(ui), screen_(&screen) {}

  void BeginPhase(const std::string& title, bool meterFollows) override;
  void RootWordSearched(const RootPlacement& placement) override { ShowRootSearch(ui_, placement); }
  int PendingStop() override;
  void BeginPass(std::int32_t steps, bool scaleEveryStep) override;
  void BeginSortPasses(std::int32_t words) override;
  void SortPass() override;

 private:
  void Report(std::int32_t i) override;

  Ui& ui_;
  ScreenState* screen_ = nullptr;
  std::optional<ProgressMeter> meter_;
  std::optional<HalvingPassProgress> sortPasses_;
};

}  // namespace vorkel
