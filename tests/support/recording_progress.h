#pragma once
// Progress that keeps what the load and the rebuild report, so that a test of one of
// their steps can check the phases, passes and root-word searches without a screen.
// Header only: it needs nothing linked beyond what the tests of those steps link.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "load/run_progress.h"
#include "rebuild/root_placement.h"

namespace vorkel::testing {

class RecordingProgress final : public RunProgress {
 public:
  struct Phase {
    std::string title;
    bool meterFollows = false;
    bool operator==(const Phase&) const = default;
  };
  struct Pass {
    std::int32_t steps = 0;
    bool scaleEveryStep = false;
    std::int32_t lastStep = 0;  // the last step begun, 0 before the first
    bool inOrder = true;        // every step begun was the one after the step before
    bool operator==(const Pass&) const = default;
  };
  struct Sort {
    std::int32_t words = 0;
    int passes = 0;  // the SortPass calls since BeginSortPasses
    bool operator==(const Sort&) const = default;
  };

  std::vector<Phase> phases;
  std::vector<RootPlacement> rootSearches;
  std::vector<Pass> passes;
  std::vector<Sort> sorts;
  // What PendingStop answers: a signal number to ask the steps to stop, or 0.
  int stopSignal = 0;

  void BeginPhase(const std::string& title, bool meterFollows) override { phases.push_back({title, meterFollows}); }
  void RootWordSearched(const RootPlacement& placement) override { rootSearches.push_back(placement); }
  int PendingStop() override { return stopSignal; }
  void BeginPass(std::int32_t steps, bool scaleEveryStep) override {
    passes.push_back({steps, scaleEveryStep});
    nextReport_ = std::numeric_limits<std::int32_t>::min();
  }
  void BeginSortPasses(std::int32_t words) override { sorts.push_back({words}); }
  void SortPass() override {
    if (!sorts.empty()) ++sorts.back().passes;
  }

 private:
  // Every step begun is reported here (nextReport_ stays below any step).
  void Report(std::int32_t i) override {
    if (passes.empty()) return;
    Pass& pass = passes.back();
    pass.inOrder = pass.inOrder && i == pass.lastStep + 1;
    pass.lastStep = i;
  }
};

}  // namespace vorkel::testing
