/*
 * Checks the mapping between code page 437 bytes and Unicode, first for single characters, then
 * for UTF-8 strings, then for plain ASCII substitutes. A sweep over the bytes proves that the
 * mapping can be reversed, and tables of chosen values pin the glyphs themselves, since a table
 * with two glyphs swapped would still pass the sweep.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace vorkel {
namespace {

TEST(Cp437, EveryByteFrom1To254HasItsOwnGlyphThatMapsBack) {
  std::set<char32_t> glyphs;
  // Byte 0 stays out because it shows as a blank, the glyph of byte 32, so it could neither be
  // unique nor map back to 0.
  for (int b = 1; b <= 254; ++b) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "glyph shared by byte " << b;
    EXPECT_EQ(UnicodeToCp437(glyph), b) << "byte " << b;
  }
}

TEST(Cp437, GlyphsOfControlCodesAndHighHalf) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0, U' '},      {1, U'\u263A'},  {17, U'\u25C4'}, {24, U'\u2191'}, {25, U'\u2193'},
      {26, U'\u2192'}, {27, U'\u2190'}, {127, U'\u2302'}, {130, U'\u00E9'}, {176, U'\u2591'},
      {196, U'\u2500'}, {201, U'\u2554'}, {219, U'\u2588'}, {225, U'\u00DF'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, Utf8ConversionsBothWays) {
  EXPECT_EQ(Cp437ToUtf8("A\x82\xC4\x11"), "A\u00E9\u2500\u25C4");
  EXPECT_EQ(Utf8ToCp437("Caf\u00E9 \u2500"), "Caf\x82 \xC4");
  EXPECT_EQ(Utf8ToCp437("\u20AC"), "?");           // no code page 437 form
  // The literal is split because a hex escape swallows every hex digit after it: unsplit, the b
  // would become part of the escape.
  EXPECT_EQ(Utf8ToCp437("a\xFF" "b", '#'), "a#b");  // invalid byte
  EXPECT_EQ(Utf8ToCp437("\xC3"), "?");              // sequence cut short
  // Forms that are no UTF-8: one replacement per byte, never the character they mimic.
  EXPECT_EQ(Utf8ToCp437("a\xC0\xAF" "b"), "a??b");      // an overlong '/'
  EXPECT_EQ(Utf8ToCp437("\xED\xA0\x80"), "???");       // a surrogate
  EXPECT_EQ(Utf8ToCp437("\xF4\x90\x80\x80"), "????");  // past U+10FFFF
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 225);        // beta, typed for sharp s
}

TEST(Cp437, AsciiStandInsArePrintableAndKeepTheShape) {
  for (int b = 0; b < 256; ++b) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << "byte " << b;
    // Printable ASCII must come through unchanged. Byte 127 is outside the range, as code page 437
    // gives it a glyph of its own.
    if (b >= 32 && b < 127) {
      EXPECT_EQ(c, b);
    }
  }
  const struct {
    std::uint8_t byte;
    char ascii;
  } cases[] = {
      {0, ' '},   {17, '<'},  {24, '^'},  {25, 'v'},  {130, 'e'}, {154, 'U'}, {179, '|'},
      {186, '|'}, {196, '-'}, {205, '='}, {218, '+'}, {188, '+'}, {197, '+'}, {176, '#'},
      {219, '#'}, {223, '#'}, {255, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp437ToAscii(c.byte), c.ascii) << int(c.byte);
}

}  // namespace
}  // namespace vorkel
