#pragma once
// How the rebuild tells of its progress through its long passes, without knowing who
// listens: the screens show it on their progress meter, vorkel --apply on a line of
// standard error, tests may ignore it.

#include <cstdint>

namespace vorkel {

class RebuildProgress {
 public:
  virtual ~RebuildProgress() = default;

  // A pass of `steps` steps begins. With `scaleEveryStep` the screens draw the meter's
  // scale again before every step (as the pass over the marriages does).
  virtual void BeginPass(std::int32_t steps, bool scaleEveryStep = false) = 0;
  // Step i (1 to steps, in order) of the pass begins.
  virtual void Step(std::int32_t i) = 0;

  // The sort of `words` kept words runs its passes of halving gaps (floor(log2 words)
  // of them); SortPass is called as each begins.
  virtual void BeginSortPasses(std::int32_t words) = 0;
  virtual void SortPass() = 0;
};

// Progress nobody looks at.
class SilentProgress final : public RebuildProgress {
 public:
  void BeginPass(std::int32_t, bool) override {}
  void Step(std::int32_t) override {}
  void BeginSortPasses(std::int32_t) override {}
  void SortPass() override {}
};

}  // namespace vorkel
