#pragma once
// How the load and the rebuild tell of their phases and their progress through their
// long passes, without knowing who listens: the screens show them in the status window
// and on their progress meter, vorkel --apply on a line of standard error, tests may
// ignore them.

#include <cstdint>
#include <limits>
#include <string>

namespace vorkel {

// Where the rebuild placed the root word (rebuild/root_placement.h).
struct RootPlacement;

class RunProgress {
 public:
  virtual ~RunProgress() = default;

  // A phase of the load or the rebuild begins, under the status text the screens show
  // for it; `meterFollows` when a pass on the meter starts at once.
  virtual void BeginPhase(const std::string& title, bool meterFollows) {
    (void)title;
    (void)meterFollows;
  }
  // The search for the root word NAME has come to `placement` (RootSearchLines tells it).
  virtual void RootWordSearched(const RootPlacement& placement) { (void)placement; }
  // The signal of a stop asked for (Ctrl+C, SIGTERM, SIGHUP) and not yet acted on, or 0.
  virtual int PendingStop() { return 0; }

  // A pass of `steps` steps begins. With `scaleEveryStep` the screens draw the meter's
  // scale again before every step (as the pass over the marriages does).
  virtual void BeginPass(std::int32_t steps, bool scaleEveryStep = false) = 0;
  // Step i (1 to steps, in order) of the pass begins. Costs one comparison while what
  // is shown stays as it is, so that a pass over millions of records may call it for
  // each.
  void Step(std::int32_t i) {
    if (i >= nextReport_) Report(i);
  }

  // The sort of `words` kept words runs its passes of halving gaps (floor(log2 words)
  // of them); SortPass is called as each begins.
  virtual void BeginSortPasses(std::int32_t words) = 0;
  virtual void SortPass() = 0;

 protected:
  // Step i is one to show. Sets nextReport_ to the first later step that changes what
  // is shown (BeginPass sets it for the first).
  virtual void Report(std::int32_t i) = 0;
  std::int32_t nextReport_ = 0;
};

// Progress nobody looks at.
class SilentProgress final : public RunProgress {
 public:
  void BeginPass(std::int32_t, bool) override { nextReport_ = std::numeric_limits<std::int32_t>::max(); }
  void BeginSortPasses(std::int32_t) override {}
  void SortPass() override {}

 private:
  void Report(std::int32_t) override {}
};

}  // namespace vorkel
