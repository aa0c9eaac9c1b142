#include "commands/edit_file.h"

#include <gtest/gtest.h>

namespace vorkel {
namespace {

// Text that did not come through ReadEditFile may hold bytes that are not UTF-8: the
// spelling they are in is a fault of its line, the other lines are read as ever.
TEST(EditFile, ASpellingThatIsNotUtf8IsAFaultOfItsLine) {
  const EditFile file = ParseEditFile("respell 2 M\xFCller\nrespell 3 M\xC3\xBCller\nrespell 4 Sm\xC3\n");
  ASSERT_EQ(file.edits.size(), 1u);
  EXPECT_EQ(file.edits[0].line, 2);
  EXPECT_EQ(file.edits[0].text, "M\x81ller");
  EXPECT_EQ(file.faults, (std::vector<EditFault>{{1, "the spelling is not UTF-8 text"},
                                                 {3, "the spelling is not UTF-8 text"}}));
}

}  // namespace
}  // namespace vorkel
