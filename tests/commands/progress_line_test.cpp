/*
 * Drives a progress line that writes to a string stream and compares all it wrote, once shown and
 * once not. The line lives in an inner block because its end belongs to the output: the closing
 * newline comes when it is destroyed.
 */
#include "commands/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorkel {
namespace {

TEST(ProgressLine, OnATerminalEveryPhaseIsDrawnInPlaceThoseWithoutAPassToo) {
  std::ostringstream err;
  {
    ProgressLine line(err, true);
    line.Phase("Re-ordering the names");  // no pass follows
    line.Phase("Establishing the new INDIV2.DAT");
    line.BeginPass(4, true);
    for (std::int32_t i = 1; i <= 4; ++i) line.Step(i);
    line.Phase("Clearing");  // shorter: the rest of the last line is blanked
  }
  // BeginPass draws 0% itself, then each of the 4 steps adds 25%. The longest line, at 100%, has
  // 44 characters and "vorkel: Clearing" 16, so 28 blanks cover what is left of it.
  EXPECT_EQ(err.str(),
            "\rvorkel: Re-ordering the names"
            "\rvorkel: Establishing the new INDIV2.DAT"
            "\rvorkel: Establishing the new INDIV2.DAT 0%"
            "\rvorkel: Establishing the new INDIV2.DAT 25%"
            "\rvorkel: Establishing the new INDIV2.DAT 50%"
            "\rvorkel: Establishing the new INDIV2.DAT 75%"
            "\rvorkel: Establishing the new INDIV2.DAT 100%"
            "\rvorkel: Clearing" +
                std::string(44 - 16, ' ') + "\n");
}

TEST(ProgressLine, UnshownItWritesNothing) {
  std::ostringstream err;
  {
    ProgressLine line(err, false);
    line.Phase("Re-ordering the names");
    line.Phase("Alphabetizing the names");
    line.BeginSortPasses(8);
    line.SortPass();
    line.BeginPass(2, false);
    line.Step(1);
    line.Step(2);
  }
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vorkel
