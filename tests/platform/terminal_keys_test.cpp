#include "platform/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vorkel {
namespace {

struct KeyCase {
  const char* name;
  int code;
  bool functionKey;
  KeyStroke expected;
};

class TranslateKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TranslateKeyTest, GivesThePcKeystroke) {
  const KeyCase& c = GetParam();
  const auto key = TranslateKey(c.code, c.functionKey);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->character, c.expected.character);
  EXPECT_EQ(key->scan, c.expected.scan);
  EXPECT_EQ(key->shiftFlags, c.expected.shiftFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateKeyTest,
    testing::Values(
        KeyCase{"Up", KEY_UP, true, {0, 72, 0}}, KeyCase{"Down", KEY_DOWN, true, {0, 80, 0}},
        KeyCase{"Left", KEY_LEFT, true, {0, 75, 0}}, KeyCase{"Right", KEY_RIGHT, true, {0, 77, 0}},
        KeyCase{"Home", KEY_HOME, true, {0, 71, 0}}, KeyCase{"End", KEY_END, true, {0, 79, 0}},
        KeyCase{"PgUp", KEY_PPAGE, true, {0, 73, 0}}, KeyCase{"PgDn", KEY_NPAGE, true, {0, 81, 0}},
        KeyCase{"Insert", KEY_IC, true, {0, 82, 0}}, KeyCase{"Delete", KEY_DC, true, {0, 83, 0}},
        KeyCase{"F1", KEY_F(1), true, {0, 59, 0}}, KeyCase{"F10", KEY_F(10), true, {0, 68, 0}},
        KeyCase{"F11", KEY_F(11), true, {0, 133, 0}}, KeyCase{"F12", KEY_F(12), true, {0, 134, 0}},
        KeyCase{"ShiftF1", KEY_F(13), true, {0, 84, 2}}, KeyCase{"ShiftF10", KEY_F(22), true, {0, 93, 2}},
        KeyCase{"CtrlF1", KEY_F(25), true, {0, 94, 4}}, KeyCase{"CtrlF10", KEY_F(34), true, {0, 103, 4}},
        KeyCase{"AltF1", KEY_F(49), true, {0, 104, 8}}, KeyCase{"AltF5", KEY_F(53), true, {0, 108, 8}},
        KeyCase{"AltF12", KEY_F(60), true, {0, 140, 8}},
        KeyCase{"ShiftTab", KEY_BTAB, true, {0, 15, 2}},
        KeyCase{"KeypadEnter", KEY_ENTER, true, {13, 224, 0}},
        KeyCase{"BackspaceKey", KEY_BACKSPACE, true, {8, 14, 0}},
        KeyCase{"Delete127", 127, false, {8, 14, 0}}, KeyCase{"CtrlH", 8, false, {8, 14, 0}},
        KeyCase{"Enter", 13, false, {13, 28, 0}}, KeyCase{"Tab", 9, false, {9, 15, 0}},
        KeyCase{"Esc", 27, false, {27, 1, 0}}, KeyCase{"Semicolon", ';', false, {';', 39, 0}},
        KeyCase{"Colon", ':', false, {':', 39, 2}}, KeyCase{"LowerA", 'a', false, {'a', 30, 0}},
        KeyCase{"UpperA", 'A', false, {'A', 30, 2}}, KeyCase{"Space", ' ', false, {' ', 57, 0}},
        KeyCase{"Digit0", '0', false, {'0', 11, 0}}, KeyCase{"CtrlA", 1, false, {1, 30, 4}},
        KeyCase{"CtrlZ", 26, false, {26, 44, 4}},
        KeyCase{"EAcute", 0xE9, false, {130, 0, 0}}, KeyCase{"UUmlaut", 0xFC, false, {129, 0, 0}},
        KeyCase{"BoxLine", 0x2500, false, {196, 0, 0}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(TranslateKey, NonKeysAndUnshowableCharactersGiveNothing) {
  EXPECT_FALSE(TranslateKey(KEY_MOUSE, true));
  EXPECT_FALSE(TranslateKey(KEY_RESIZE, true));
  EXPECT_FALSE(TranslateKey(0x20AC, false));  // the euro sign: not in code page 437
  EXPECT_TRUE(RefusedCharacter(0x20AC, false));
  EXPECT_FALSE(TranslateKey(0x2190, false));  // an arrow glyph stands for a control code
  EXPECT_FALSE(RefusedCharacter(0xE9, false));
  EXPECT_FALSE(RefusedCharacter(KEY_F(1), true));
  EXPECT_FALSE(RefusedCharacter(KEY_MOUSE, true));
}

TEST(DefinedSequences, CoverTheKeysTerminfoMayLackUnderUniqueCodes) {
  const auto sequences = DefinedSequences();
  std::set<std::string_view> seen;
  for (const DefinedSequence& s : sequences) EXPECT_TRUE(seen.insert(s.sequence).second) << s.sequence;

  const struct {
    std::string_view sequence;
    KeyStroke key;
  } expected[] = {
      {"\033[1;5D", {0, 115, 4}},  {"\033[1;5C", {0, 116, 4}}, {"\033[15;3~", {0, 108, 8}},
      {"\033OM", {13, 224, 0}},    {"\033[5;5~", {0, 132, 4}}, {"\033[1;2P", {0, 84, 2}},
      {"\033[21;5~", {0, 103, 4}}, {"\033[24;3~", {0, 140, 8}},
  };
  for (const auto& e : expected) {
    std::size_t index = 0;
    while (index < sequences.size() && sequences[index].sequence != e.sequence) ++index;
    ASSERT_LT(index, sequences.size()) << "not registered: " << e.sequence.substr(1);
    const auto key = TranslateKey(kFirstDefinedKeyCode + static_cast<int>(index), true);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, e.key) << e.sequence.substr(1);
  }
  EXPECT_GT(kFirstDefinedKeyCode, KEY_MAX);
  EXPECT_LT(kFirstDefinedKeyCode + static_cast<int>(sequences.size()), 0x10000);
}

// Feeds one read's codes (characters unless marked as keys) and collects the keystrokes.
std::vector<KeyStroke> Decode(AltPrefixDecoder& decoder, std::initializer_list<std::pair<int, bool>> codes) {
  std::vector<KeyStroke> out;
  for (auto [code, functionKey] : codes) {
    for (const KeyStroke& k : decoder.Feed(code, functionKey)) out.push_back(k);
  }
  if (auto k = decoder.Flush()) out.push_back(*k);
  return out;
}

TEST(AltPrefixDecoder, EscFollowedInTheSameReadIsAlt) {
  AltPrefixDecoder d;
  using V = std::vector<KeyStroke>;
  EXPECT_EQ(Decode(d, {{27, false}, {'x', false}}), (V{{0, 45, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {'X', false}}), (V{{0, 45, 10}}));
  EXPECT_EQ(Decode(d, {{27, false}, {'1', false}}), (V{{0, 120, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {'5', false}}), (V{{0, 124, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {'0', false}}), (V{{0, 129, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {'-', false}}), (V{{0, 130, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {'=', false}}), (V{{0, 131, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {KEY_F(5), true}}), (V{{0, 108, 8}}));
}

TEST(AltPrefixDecoder, LoneEscAndEscBeforeOtherKeysStayEsc) {
  AltPrefixDecoder d;
  using V = std::vector<KeyStroke>;
  const KeyStroke esc{27, 1, 0};
  EXPECT_EQ(Decode(d, {{27, false}}), (V{esc}));
  EXPECT_EQ(Decode(d, {{27, false}, {27, false}, {'a', false}}), (V{esc, {0, 30, 8}}));
  EXPECT_EQ(Decode(d, {{27, false}, {13, false}}), (V{esc, {13, 28, 0}}));
  EXPECT_EQ(Decode(d, {{27, false}, {KEY_UP, true}}), (V{esc, {0, 72, 0}}));
  EXPECT_EQ(Decode(d, {{27, false}, {0x20AC, false}}), (V{esc}));
  // Held across the end of one Feed, released by Flush: nothing is lost between reads.
  EXPECT_TRUE(d.Feed(27, false).empty());
  EXPECT_TRUE(d.Holding());
  EXPECT_EQ(d.Flush(), esc);
  EXPECT_FALSE(d.Flush());
}

}  // namespace
}  // namespace vorkel
