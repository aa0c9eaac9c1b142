/*
 * Keeps one status line on a stream and redraws it in place. Phase sets the text, and the passes
 * supply percentages, which Show passes on to Draw only when they change. Finish ends the line,
 * and does nothing if none is open.
 */
#include "commands/progress_line.h"

#include <algorithm>
#include <limits>

namespace vorkel {

void ProgressLine::Phase(const std::string& text) {
  phase_ = text;
  if (shown_) Draw(-1);  // a new phase is drawn even when no pass follows it
}

void ProgressLine::Finish() {
  if (!shown_ || shownLength_ == 0) return;
  err_ << '\n';
  err_.flush();
  shownLength_ = 0;
}

void ProgressLine::Show(int percent) {
  if (shown_ && percent != shownPercent_) Draw(percent);
}

void ProgressLine::Draw(int percent) {
  shownPercent_ = percent;
  std::string line = "vorkel: ";
  line += phase_;
  if (percent >= 0) {
    line += ' ';
    line += std::to_string(percent);
    line += '%';
  }
  const std::size_t length = line.size();
  // A carriage return erases nothing, so blanks cover what is left of a longer line.
  if (length < shownLength_) line += std::string(shownLength_ - length, ' ');
  err_ << '\r' << line;
  err_.flush();
  shownLength_ = length;
}

void ProgressLine::BeginPass(std::int32_t steps, bool) {
  steps_ = steps;
  Show(steps > 0 ? 0 : -1);
  // Unshown, the steps need no reports at all.
  nextReport_ = shown_ && steps > 0 ? 1 : std::numeric_limits<std::int32_t>::max();
}

void ProgressLine::Report(std::int32_t i) {
  // Widened to 64 bits so that the product cannot overflow. Of 250 steps, step 3 gives 1 percent,
  // and the next report is due at step 5, the first to reach 2.
  const auto percent = static_cast<int>(static_cast<std::int64_t>(std::clamp(i, 0, steps_)) * 100 / steps_);
  Show(percent);
  // The first step of the next percent.
  nextReport_ = percent >= 100 ? std::numeric_limits<std::int32_t>::max()
                               : static_cast<std::int32_t>((static_cast<std::int64_t>(percent + 1) * steps_ + 99) / 100);
}

void ProgressLine::BeginSortPasses(std::int32_t words) {
  sortPasses_ = 0;
  // 1000 words halve nine times before reaching 1, so nine passes are expected, drawn from 0 to 88
  // percent.
  for (std::int32_t n = words; n >= 2; n /= 2) ++sortPasses_;
  sortPassesDone_ = 0;
}

void ProgressLine::SortPass() {
  if (sortPasses_ == 0) return;
  Show(sortPassesDone_++ * 100 / sortPasses_);
}

}  // namespace vorkel
