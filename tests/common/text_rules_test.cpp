// The shared rules on text: the case of the ASCII letters, one byte and eight at a time,
// trailing blanks, and the parts of a path as messages and file lookups take them.

#include "common/text_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace vorkel {
namespace {

// Only a-z and A-Z have a case: the bytes next to them ('@' '[' '`' '{') and code page
// 437 letters from 128 up (\x81 is u with diaeresis, \x9A its capital) stay as they are.
TEST(AsciiCase, OnlyTheAsciiLettersChange) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool lower = b >= 'a' && b <= 'z', upper = b >= 'A' && b <= 'Z';
    EXPECT_EQ(UpperAscii(c), lower ? static_cast<char>(b - 32) : c) << b;
    EXPECT_EQ(LowerAscii(c), upper ? static_cast<char>(b + 32) : c) << b;
  }
  EXPECT_EQ(UpperAscii(std::string_view("McDonald o'Brien \x81@[`{z")), "MCDONALD O'BRIEN \x81@[`{Z");
  EXPECT_EQ(LowerAscii(std::string_view("McDonald O'BRIEN \x9A@[`{A")), "mcdonald o'brien \x9A@[`{a");
}

// Eight bytes at once give what each byte gives alone, whatever its neighbours: every byte
// value in every lane, beside neighbours just inside and just outside a-z.
TEST(AsciiCase, EightBytesAtOnceAsOneByOne) {
  for (const char neighbour : {'a', 'z', '`', '{', 'A', '\xFF', '\0'}) {
    for (int lane = 0; lane < 8; ++lane) {
      for (int b = 0; b < 256; ++b) {
        unsigned char bytes[8];
        std::memset(bytes, static_cast<unsigned char>(neighbour), 8);
        bytes[lane] = static_cast<unsigned char>(b);
        std::uint64_t x;
        std::memcpy(&x, bytes, 8);
        x = UpperAsciiEightBytes(x);
        unsigned char got[8];
        std::memcpy(got, &x, 8);
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(got[k], static_cast<unsigned char>(UpperAscii(static_cast<char>(bytes[k]))))
              << "byte " << b << " in lane " << lane << " beside " << int{neighbour};
      }
    }
  }
}

// Only blanks go, and only at the end: NUL bytes and tabs are no blanks.
TEST(TrailingBlanks, OnlyTheBlanksAtTheEndGo) {
  struct Case {
    std::string_view text, trimmed;
  };
  for (const Case& c : {Case{"SMITH           ", "SMITH"}, Case{"La Touche  ", "La Touche"}, Case{"  ", ""},
                        Case{"", ""}, Case{" NAME", " NAME"}, Case{"tab\t", "tab\t"},
                        Case{std::string_view("nul\0 ", 5), std::string_view("nul\0", 4)}})
    EXPECT_EQ(WithoutTrailingBlanks(c.text), c.trimmed) << c.text;
}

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
