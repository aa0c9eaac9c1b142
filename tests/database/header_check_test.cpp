// The judgement of a header against its file, where a whole run cannot reach: counts
// beyond what the program's 32-bit counts hold in a file that is long enough, and the
// singular forms of the messages.

#include "database/header_check.h"

#include <gtest/gtest.h>

namespace vorkel {
namespace {

TEST(HeaderCheck, ACountBeyond32BitsIsRefusedEvenWhenTheFileIsLongEnough) {
  const std::uint64_t entries = 2'147'483'648;  // 2^31
  const HeaderVerdict verdict =
      JudgeHeader("MARR2.DAT", " 2147483648 0         ", (entries + 1) * 28, 28, "/db/MARR2.DAT");
  EXPECT_EQ(verdict.problem, (std::vector<std::string>{"The header of MARR2.DAT counts 2147483648 entries;",
                                                       "VORKEL can count at most 2147483647.", "/db/MARR2.DAT"}));
  const HeaderVerdict largest =
      JudgeHeader("MARR2.DAT", " 2147483647 0         ", entries * 28, 28, "/db/MARR2.DAT");
  EXPECT_TRUE(largest.problem.empty());
  EXPECT_EQ(largest.count, 2'147'483'647);
}

TEST(HeaderCheck, OneEntryAndOneByte) {
  EXPECT_EQ(JudgeHeader("MARR2.DAT", "                     ", 2 * 28, 28, "p").problem,
            (std::vector<std::string>{"The header of MARR2.DAT does not give a number of entries:",
                                      "its columns 2 to 11 hold \"          \",",
                                      "but the file holds 1 entry after its header.", "p"}));
  EXPECT_EQ(JudgeHeader("MARR2.DAT", " ", 1, 28, "p").problem,
            (std::vector<std::string>{"The file MARR2.DAT ends inside its header record:",
                                      "it holds 1 byte; a header record takes 28.", "p"}));
  EXPECT_EQ(JudgeHeader("MARR2.DAT", " 1         ", 28 + 27, 28, "p").problem,
            (std::vector<std::string>{"The file MARR2.DAT is shorter than its header says:",
                                      "its header counts 1 entry,", "but the file holds only 0 complete entries.",
                                      "p"}));
  // Bytes after the header that do not make a whole entry leave a blank count at none.
  const HeaderVerdict none = JudgeHeader("MARR2.DAT", "                     ", 2 * 28 - 1, 28, "p");
  EXPECT_TRUE(none.problem.empty());
  EXPECT_EQ(none.count, 0);
}

}  // namespace
}  // namespace vorkel
