#pragma once
// Shows the program's last screen when an invariant breaks during a whole-program run.

#include <cstdio>

#include "harness/fuzz_check.h"
#include "platform/console.h"

namespace vorkel::fuzz {

// Registers the console's screen to be printed should an invariant break; the returned
// guard withdraws it when the run's checks are over.
class ShowScreenOnFailure {
 public:
  explicit ShowScreenOnFailure(const Console& console) {
    ShowOnFailure() = [&console] {
      std::fprintf(stderr, "the last screen:\n");
      for (int row = 1; row <= kScreenRows; ++row)
        std::fprintf(stderr, "  |%s|\n", console.Screen().RowText(row).c_str());
    };
  }
  ~ShowScreenOnFailure() { ShowOnFailure() = nullptr; }
  ShowScreenOnFailure(const ShowScreenOnFailure&) = delete;
  ShowScreenOnFailure& operator=(const ShowScreenOnFailure&) = delete;
};

}  // namespace vorkel::fuzz
