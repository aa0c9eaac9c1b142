#include "platform/terminal_palette.h"

#include <gtest/gtest.h>

namespace vorkel {
namespace {

TEST(TerminalPalette, StylesByDepth) {
  using D = ColourDepth;
  const struct {
    std::uint8_t attribute;
    ColourDepth depth;
    CellStyle style;
  } cases[] = {
      // yellow on red, the title line
      {0x4E, D::Sixteen, {11, 1, false, false, false}},
      {0x4E, D::Eight, {3, 1, true, false, false}},
      {0x4E, D::Monochrome, {-1, -1, true, false, false}},
      // light red on brown (the buttons), blinking
      {0xEC, D::Sixteen, {9, 3, false, true, false}},
      {0xEC, D::Monochrome, {-1, -1, true, true, true}},
      // black on cyan, blue on cyan
      {0x30, D::Sixteen, {0, 6, false, false, false}},
      {0x31, D::Eight, {4, 6, false, false, false}},
      // monochrome attributes as a monochrome display shows them
      {0x07, D::Monochrome, {-1, -1, false, false, false}},
      {0x70, D::Monochrome, {-1, -1, false, false, true}},
      {0x0F, D::Monochrome, {-1, -1, true, false, false}},
      {0x87, D::Monochrome, {-1, -1, false, true, false}},
      {0x1F, D::Monochrome, {-1, -1, true, false, false}},
  };
  for (const auto& c : cases) {
    const CellStyle s = StyleFor(c.attribute, c.depth);
    EXPECT_EQ(s, c.style) << "attribute " << int(c.attribute) << " depth " << int(c.depth) << ": fg "
                          << s.foreground << " bg " << s.background << " bold " << s.bold << " blink "
                          << s.blink << " reverse " << s.reverse;
  }
}

}  // namespace
}  // namespace vorkel
