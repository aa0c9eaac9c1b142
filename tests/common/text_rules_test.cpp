// The shared rules on text: the parts of a path as messages and file lookups take them.

#include "common/text_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace vorkel {
namespace {

TEST(PathParts, BaseNameAndDirectoryPartSplitAtTheLastSlash) {
  struct Case {
    std::string path, base, directory;
  };
  for (const Case& c : {Case{"/db/paf/NAME2.DAT", "NAME2.DAT", "/db/paf/"}, Case{"NAME2.DAT", "NAME2.DAT", ""},
                        Case{"/db/paf/", "", "/db/paf/"}, Case{"/", "", "/"}, Case{"", "", ""},
                        Case{"a//b", "b", "a//"}, Case{"./vorkel", "vorkel", "./"}}) {
    EXPECT_EQ(BaseName(c.path), c.base) << c.path;
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(DirectoryPart(c.path) + BaseName(c.path), c.path) << c.path;
  }
}

}  // namespace
}  // namespace vorkel
