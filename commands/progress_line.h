#pragma once
// The rebuild's progress on standard error: one line naming the phase with its
// percentage, redrawn in place. Only for a terminal: in a file or a pipe the phases
// would be lines of a log that say nothing of the outcome, so there the line is not
// shown at all, and neither under --quiet.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "load/run_progress.h"

namespace vorkel {

class ProgressLine final : public RunProgress {
 public:
  // Without `shown` nothing is written. `pendingStop` answers the signal of a stop asked
  // for, or 0 (none: never).
  ProgressLine(std::ostream& err, bool shown, std::function<int()> pendingStop = {})
      : err_(err), shown_(shown), pendingStop_(std::move(pendingStop)) {}
  ~ProgressLine() override { Finish(); }

  // A phase begins, under the status text the screens show for it.
  void Phase(const std::string& text);
  // Ends the line; the next output starts on a line of its own.
  void Finish();

  void BeginPhase(const std::string& title, bool) override { Phase(title); }
  int PendingStop() override { return pendingStop_ ? pendingStop_() : 0; }
  void BeginPass(std::int32_t steps, bool scaleEveryStep) override;
  void BeginSortPasses(std::int32_t words) override;
  void SortPass() override;

 private:
  void Report(std::int32_t i) override;
  // Draws the line with `percent` (-1: none) when that is not what it shows already.
  void Show(int percent);
  // Draws the line in place with `percent` (-1: none).
  void Draw(int percent);

  std::ostream& err_;
  bool shown_;
  std::function<int()> pendingStop_;
  std::string phase_;
  std::size_t shownLength_ = 0;  // characters of the line as last drawn
  int shownPercent_ = -1;
  std::int32_t steps_ = 0;
  int sortPasses_ = 0, sortPassesDone_ = 0;
};

}  // namespace vorkel
