// Every PC key the key table knows, from the bytes a terminal sends for it to the key a
// screen reads: the decoder gives the table's keystroke, the console hands it to the
// screens, and the screens' key and its text come back to the same scan code, character
// and shift flags.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/key_table.h"
#include "platform/terminal_keys.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {

static void PrintTo(const KeyStroke& key, std::ostream* os) {
  *os << "{character " << int(key.character) << ", scan " << int(key.scan) << ", flags " << int(key.shiftFlags) << "}";
}

namespace {

using K = TerminalKey;

struct KeyCase {
  std::string name;
  std::string bytes;  // what the terminal sends
  KeyStroke stroke;   // the PC keystroke the key table has for it
};

// xterm's sequence for a terminal key with modifiers (kMod* bits; the modifier parameter
// is 1 + the bits), or none where xterm sends no sequence (Tab without Shift is byte 9).
std::optional<std::string> XtermSequence(TerminalKey key, int modifiers) {
  const std::string m = std::to_string(1 + modifiers);
  static const std::pair<K, char> kCsiLetters[] = {{K::Up, 'A'},   {K::Down, 'B'}, {K::Right, 'C'}, {K::Left, 'D'},
                                                   {K::Home, 'H'}, {K::End, 'F'},  {K::Begin, 'E'}};
  for (const auto& [k, final] : kCsiLetters)
    if (k == key) return modifiers == 0 ? std::string("\033[") + final : "\033[1;" + m + final;
  static const std::pair<K, char> kSs3Letters[] = {{K::F1, 'P'}, {K::F2, 'Q'}, {K::F3, 'R'}, {K::F4, 'S'}};
  for (const auto& [k, final] : kSs3Letters)
    if (k == key) return modifiers == 0 ? std::string("\033O") + final : "\033[1;" + m + final;
  static const std::pair<K, int> kTildes[] = {{K::Insert, 2}, {K::Delete, 3}, {K::PgUp, 5}, {K::PgDn, 6},
                                              {K::F5, 15},    {K::F6, 17},    {K::F7, 18},  {K::F8, 19},
                                              {K::F9, 20},    {K::F10, 21},   {K::F11, 23}, {K::F12, 24}};
  for (const auto& [k, n] : kTildes)
    if (k == key) return "\033[" + std::to_string(n) + (modifiers == 0 ? "" : ";" + m) + "~";
  if (key == K::Tab) {
    if ((modifiers & kModShift) == 0) return std::nullopt;
    return modifiers == kModShift ? std::string("\033[Z") : "\033[1;" + m + "Z";
  }
  // The keypad in application mode, Enter included.
  static const std::pair<K, char> kKeypad[] = {
      {K::KeypadEnter, 'M'}, {K::Keypad0, 'p'},     {K::Keypad1, 'q'},     {K::Keypad2, 'r'},
      {K::Keypad3, 's'},     {K::Keypad4, 't'},     {K::Keypad5, 'u'},     {K::Keypad6, 'v'},
      {K::Keypad7, 'w'},     {K::Keypad8, 'x'},     {K::Keypad9, 'y'},     {K::KeypadStar, 'j'},
      {K::KeypadPlus, 'k'},  {K::KeypadComma, 'l'}, {K::KeypadMinus, 'm'}, {K::KeypadPoint, 'n'},
      {K::KeypadSlash, 'o'}, {K::KeypadEquals, 'X'}};
  for (const auto& [k, final] : kKeypad)
    if (k == key) return "\033O" + (modifiers == 0 ? "" : m) + final;
  ADD_FAILURE() << "no sequence for terminal key " << static_cast<int>(key);
  return std::nullopt;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x21 && b < 0x7F) {
      text += c;
    } else {
      text += "\\x";
      text += kDigits[b >> 4];
      text += kDigits[b & 15];
    }
  }
  return text;
}

// Every key the table has a PC keystroke for: each terminal key with every combination
// of Shift, Ctrl and Alt (Alt also as an Esc before the sequence), each byte below 128
// alone and after Esc, Esc alone and twice, and every character of code page 437 from
// 128 up typed as UTF-8.
std::vector<KeyCase> EveryKey() {
  std::vector<KeyCase> cases;
  for (int k = 0; k <= static_cast<int>(K::KeypadEquals); ++k) {
    const auto key = static_cast<TerminalKey>(k);
    for (int modifiers = 0; modifiers < 8; ++modifiers) {  // kModShift | kModAlt | kModCtrl
      const std::optional<KeyStroke> stroke = PcKeystroke(ModifiedKey{key, modifiers});
      if (!stroke) continue;
      const std::string name = "terminal key " + std::to_string(k) + " modifiers " + std::to_string(modifiers);
      if (const auto bytes = XtermSequence(key, modifiers)) cases.push_back({name, *bytes, *stroke});
      if ((modifiers & kModAlt) == 0) continue;
      if (const auto bytes = XtermSequence(key, modifiers & ~kModAlt))
        cases.push_back({name + " (Esc first)", "\033" + *bytes, *stroke});
    }
  }
  for (int b = 0; b < 128; ++b) {
    if (b == key_char::kEsc) continue;
    const std::string byte(1, static_cast<char>(b));
    cases.push_back({"byte " + std::to_string(b), byte, ByteKeystroke(static_cast<std::uint8_t>(b))});
    cases.push_back({"Esc, byte " + std::to_string(b), "\033" + byte, AltByteKeystroke(static_cast<std::uint8_t>(b))});
  }
  cases.push_back({"Esc", "\033", ByteKeystroke(key_char::kEsc)});
  cases.push_back({"Esc Esc", "\033\033", AltEscKeystroke()});
  for (int b = 128; b < 256; ++b) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    const std::optional<KeyStroke> stroke = CharacterKeystroke(glyph);
    EXPECT_TRUE(stroke.has_value()) << "code page 437 character " << b;
    if (stroke) cases.push_back({"character " + std::to_string(b), EncodeUtf8(glyph), *stroke});
  }
  return cases;
}

// The key the screens read for a PC keystroke: the same, but for keypad Enter, which they
// know as Enter, and Alt with a key of the digit row 1 to 0 (scan codes 120 to 129), which
// they know by that key's own scan code (2 to 11).
KeyStroke ScreensKey(KeyStroke stroke) {
  if (stroke.character == key_char::kEnter && stroke.scan == scan::kKeypadEnterPrefix) stroke.scan = scan::kEnter;
  if (stroke.character == 0 && stroke.scan >= 120 && stroke.scan <= 129)
    stroke.scan = static_cast<std::uint8_t>(stroke.scan - 118);
  return stroke;
}

TEST(KeyRoundTrip, EveryPcKeyFromItsTerminalBytesToTheScreensKeyAndItsText) {
  for (const KeyCase& c : EveryKey()) {
    SCOPED_TRACE(c.name + ": " + Hex(c.bytes));
    KeyDecoder decoder;
    std::vector<DecodedInput> decoded;
    decoder.Feed(c.bytes, decoded);
    decoder.Expire(decoded);
    ASSERT_EQ(decoded.size(), 1u);
    ASSERT_EQ(decoded[0].kind, DecodedInput::Kind::Key);
    EXPECT_EQ(decoded[0].key, c.stroke);

    HeadlessConsole console;
    console.SetGap(0);
    Ui ui(console);
    console.Key(decoded[0].key);
    const InputEvent event = ReadInputEvent(ui);
    ASSERT_TRUE(event.IsKey());
    const KeyStroke wanted = ScreensKey(c.stroke);
    EXPECT_EQ(event.key, wanted);

    // Back from the text: character 0 and the scan code, or the character (whose text
    // holds no scan code: the event's).
    const std::string text = event.key.Text();
    KeyStroke back;
    if (text.size() == 2 && text[0] == '\0') {
      back = KeyStroke{0, static_cast<std::uint8_t>(text[1]), event.key.shiftFlags};
    } else {
      ASSERT_EQ(text.size(), 1u);
      back = KeyStroke{static_cast<std::uint8_t>(text[0]), event.key.scan, event.key.shiftFlags};
    }
    EXPECT_EQ(back, wanted);
    EXPECT_EQ(event.key.IsExtended(), text[0] == '\0');
    EXPECT_TRUE(ReadInputEvent(ui).IsNone());
  }
}

}  // namespace
}  // namespace vorkel
