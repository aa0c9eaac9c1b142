/*
 * Runs each spelling through the bare-text check and, once stored in a record, through the record
 * check, so both must agree. Case and trailing blanks are ignored; an empty or all-blank name is
 * refused.
 */
#include "names/root_word.h"

#include <gtest/gtest.h>

namespace vorkel {
namespace {

TEST(RootWordTest, TrailingBlanksAndLetterCaseDoNotCountLeadingBlanksDo) {
  for (const char* root : {"NAME", "Name", "name", "nAmE", "Name            "}) {
    EXPECT_TRUE(IsRootSpelling(root)) << root;
    NameRecord record;
    SetSpelling(record, root);
    EXPECT_TRUE(IsRootWord(record)) << root;
  }
  for (const char* other : {" NAME", "NAMES", "NAM", "NA ME", "", "                ", "N\xC1ME", "NAME\x01"}) {
    EXPECT_FALSE(IsRootSpelling(other)) << other;
    NameRecord record;
    SetSpelling(record, other);
    EXPECT_FALSE(IsRootWord(record)) << other;
  }
}

}  // namespace
}  // namespace vorkel
