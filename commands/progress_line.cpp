#include "commands/progress_line.h"

#include <algorithm>

namespace vorkel {

void ProgressLine::Phase(const std::string& text) {
  phase_ = text;
  shownPercent_ = -1;
  if (inPlace_) {
    Show(-1);
  } else {
    err_ << "vorkel: " << text << '\n';
    err_.flush();
  }
}

void ProgressLine::Finish() {
  if (!inPlace_ || shownLength_ == 0) return;
  err_ << '\n';
  err_.flush();
  shownLength_ = 0;
}

void ProgressLine::Show(int percent) {
  if (!inPlace_ || percent == shownPercent_) return;
  shownPercent_ = percent;
  std::string line = "vorkel: ";
  line += phase_;
  if (percent >= 0) {
    line += ' ';
    line += std::to_string(percent);
    line += '%';
  }
  const std::size_t length = line.size();
  if (length < shownLength_) line += std::string(shownLength_ - length, ' ');
  err_ << '\r' << line;
  err_.flush();
  shownLength_ = length;
}

void ProgressLine::BeginPass(std::int32_t steps, bool) {
  steps_ = steps;
  Show(steps > 0 ? 0 : -1);
}

void ProgressLine::Step(std::int32_t i) {
  if (steps_ <= 0) return;
  Show(static_cast<int>(static_cast<std::int64_t>(std::clamp(i, 0, steps_)) * 100 / steps_));
}

void ProgressLine::BeginSortPasses(std::int32_t words) {
  sortPasses_ = 0;
  for (std::int32_t n = words; n >= 2; n /= 2) ++sortPasses_;
  sortPassesDone_ = 0;
}

void ProgressLine::SortPass() {
  if (sortPasses_ == 0) return;
  Show(sortPassesDone_++ * 100 / sortPasses_);
}

}  // namespace vorkel
