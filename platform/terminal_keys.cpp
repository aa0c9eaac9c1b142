#include "platform/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp437.h"
#include "platform/us_keyboard.h"

namespace vorkel {
namespace {

constexpr std::uint8_t kShift = 2, kCtrl = 4, kAlt = 8;

// Function keys by their curses number (KEY_F(n)): xterm-style terminfo numbers the
// Shift, Ctrl and Alt variants of F1-F12 from F13, F25 and F49.
struct FunctionKeyRun {
  int firstNumber;
  int count;
  std::uint8_t firstScan;
  std::uint8_t flags;
};
constexpr std::array<FunctionKeyRun, 8> kFunctionKeyRuns = {{
    {1, 10, 59, 0},
    {11, 2, 133, 0},
    {13, 10, 84, kShift},
    {23, 2, 135, kShift},
    {25, 10, 94, kCtrl},
    {35, 2, 137, kCtrl},
    {49, 10, 104, kAlt},
    {59, 2, 139, kAlt},
}};

// The curses number of F1-F12 with a modifier is F1-F12's own plus this offset.
constexpr int kShiftOffset = 12, kCtrlOffset = 24, kAltOffset = 48;

std::optional<KeyStroke> FunctionKey(int number) {
  for (const FunctionKeyRun& run : kFunctionKeyRuns) {
    if (number >= run.firstNumber && number < run.firstNumber + run.count)
      return ExtendedKey(static_cast<std::uint8_t>(run.firstScan + number - run.firstNumber), run.flags);
  }
  return std::nullopt;
}

// Modifier values of xterm's key sequences, with the curses numbering of the F-keys.
struct Modifier {
  char digit;
  int offset;
};
constexpr std::array<Modifier, 3> kModifiers = {{{'2', kShiftOffset}, {'3', kAltOffset}, {'5', kCtrlOffset}}};

// The final part of xterm's sequence for F1-F12 with a modifier: "\E[1;<m>P" for F1-F4,
// "\E[<n>;<m>~" for F5-F12.
constexpr std::array<std::string_view, 12> kFunctionKeyForms = {
    "1;P", "1;Q", "1;R", "1;S", "15;~", "17;~", "18;~", "19;~", "20;~", "21;~", "23;~", "24;~"};

// Cursor keys without F-key numbers in curses that xterm sends with modifiers:
// "\E[1;<m>X" for the arrows, Home and End, "\E[<n>;<m>~" for PgUp and PgDn.
struct ModifiedKey {
  std::string_view form;  // with ';' where the modifier digit goes
  std::uint8_t ctrlScan;
  std::uint8_t altScan;
};
constexpr std::array<ModifiedKey, 8> kModifiedKeys = {{
    {"1;A", 141, 152},  // Up
    {"1;B", 145, 160},  // Down
    {"1;D", 115, 155},  // Left
    {"1;C", 116, 157},  // Right
    {"1;H", 119, 151},  // Home
    {"1;F", 117, 159},  // End
    {"5;~", 132, 153},  // PgUp
    {"6;~", 118, 161},  // PgDn
}};

std::string WithModifier(std::string_view form, char digit) {
  std::string sequence = "\033[";
  for (char c : form) {
    sequence += c;
    if (c == ';') sequence += digit;
  }
  return sequence;
}

struct SequenceTable {
  std::vector<std::string> texts;
  std::vector<DefinedSequence> entries;
};

const SequenceTable& Sequences() {
  static const SequenceTable table = [] {
    std::vector<std::pair<std::string, KeyStroke>> rows;
    rows.push_back({"\033OM", KeyStroke{13, scan::kKeypadEnterPrefix, 0}});
    for (const ModifiedKey& key : kModifiedKeys) {
      rows.push_back({WithModifier(key.form, '5'), ExtendedKey(key.ctrlScan, kCtrl)});
      rows.push_back({WithModifier(key.form, '3'), ExtendedKey(key.altScan, kAlt)});
    }
    for (const Modifier& modifier : kModifiers) {
      for (std::size_t i = 0; i < kFunctionKeyForms.size(); ++i) {
        const auto key = FunctionKey(static_cast<int>(i) + 1 + modifier.offset);
        rows.push_back({WithModifier(kFunctionKeyForms[i], modifier.digit), *key});
      }
    }
    SequenceTable t;
    t.texts.reserve(rows.size());
    for (auto& row : rows) t.texts.push_back(std::move(row.first));
    for (std::size_t i = 0; i < rows.size(); ++i) t.entries.push_back({t.texts[i], rows[i].second});
    return t;
  }();
  return table;
}

struct NamedKey {
  int code;
  KeyStroke key;
};
const std::array<NamedKey, 27> kNamedKeys = {{
    {KEY_UP, ExtendedKey(scan::kUp)},
    {KEY_DOWN, ExtendedKey(scan::kDown)},
    {KEY_LEFT, ExtendedKey(scan::kLeft)},
    {KEY_RIGHT, ExtendedKey(scan::kRight)},
    {KEY_HOME, ExtendedKey(scan::kHome)},
    {KEY_END, ExtendedKey(scan::kEnd)},
    {KEY_PPAGE, ExtendedKey(scan::kPgUp)},
    {KEY_NPAGE, ExtendedKey(scan::kPgDn)},
    {KEY_IC, ExtendedKey(scan::kInsert)},
    {KEY_DC, ExtendedKey(scan::kDelete)},
    // The keypad's cursor keys with Num Lock off.
    {KEY_A1, ExtendedKey(scan::kHome)},
    {KEY_A3, ExtendedKey(scan::kPgUp)},
    {KEY_C1, ExtendedKey(scan::kEnd)},
    {KEY_C3, ExtendedKey(scan::kPgDn)},
    // Shifted cursor keys: the same scan codes with the Shift flag.
    {KEY_SR, ExtendedKey(scan::kUp, kShift)},
    {KEY_SF, ExtendedKey(scan::kDown, kShift)},
    {KEY_SLEFT, ExtendedKey(scan::kLeft, kShift)},
    {KEY_SRIGHT, ExtendedKey(scan::kRight, kShift)},
    {KEY_SHOME, ExtendedKey(scan::kHome, kShift)},
    {KEY_SEND, ExtendedKey(scan::kEnd, kShift)},
    {KEY_SPREVIOUS, ExtendedKey(scan::kPgUp, kShift)},
    {KEY_SNEXT, ExtendedKey(scan::kPgDn, kShift)},
    {KEY_SIC, ExtendedKey(scan::kInsert, kShift)},
    {KEY_SDC, ExtendedKey(scan::kDelete, kShift)},
    {KEY_BTAB, ExtendedKey(scan::kTab, kShift)},
    {KEY_BACKSPACE, KeyStroke{8, scan::kBackspace, 0}},
    {KEY_ENTER, KeyStroke{13, scan::kKeypadEnterPrefix, 0}},
}};

// Control characters the US layout table does not give as the PC does.
struct ControlKey {
  int code;
  KeyStroke key;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {127, KeyStroke{8, scan::kBackspace, 0}},  // what most terminals send for Backspace
    {28, KeyStroke{28, 43, kCtrl}},            // Ctrl+backslash
    {29, KeyStroke{29, 27, kCtrl}},            // Ctrl+]
    {30, KeyStroke{30, 7, kCtrl}},             // Ctrl+^
    {31, KeyStroke{31, 12, kCtrl}},            // Ctrl+_
}};

std::optional<KeyStroke> TranslateFunctionKey(int code) {
  const auto& defined = Sequences().entries;
  if (code >= kFirstDefinedKeyCode && code < kFirstDefinedKeyCode + static_cast<int>(defined.size()))
    return defined[static_cast<std::size_t>(code - kFirstDefinedKeyCode)].key;
  if (code > KEY_F0 && code <= KEY_F(63)) return FunctionKey(code - KEY_F0);
  const auto it = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                               [code](const NamedKey& k) { return k.code == code; });
  if (it != kNamedKeys.end()) return it->key;
  return std::nullopt;
}

std::optional<KeyStroke> TranslateCharacter(int code) {
  if (code <= 0) return std::nullopt;
  const auto it = std::find_if(kControlKeys.begin(), kControlKeys.end(),
                               [code](const ControlKey& k) { return k.code == code; });
  if (it != kControlKeys.end()) return it->key;
  if (code < 128) return KeyStrokeForCharacter(static_cast<std::uint8_t>(code));
  // A typed non-ASCII character: the code page 437 byte showing it, as if typed on the
  // keypad with Alt (scan code 0). The glyphs of the control codes are not typed text.
  const auto byte = UnicodeToCp437(static_cast<char32_t>(code));
  if (!byte || *byte < 128) return std::nullopt;
  return KeyStroke{*byte, 0, 0};
}

// Esc followed by a letter, digit, - or =: the Alt combination. Alt+letter keeps the
// letter's scan code; Alt+digit, Alt+- and Alt+= have the scan codes 120-131.
std::optional<KeyStroke> AltCharacter(int code) {
  if (code <= 0 || code >= 128) return std::nullopt;
  const auto c = static_cast<std::uint8_t>(code);
  const UsKey key = UsKeyFor(c);
  if (key.scan == 0) return std::nullopt;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (letter) return ExtendedKey(key.scan, key.shifted ? kAlt | kShift : kAlt);
  const bool digitRow = (c >= '0' && c <= '9') || c == '-' || c == '=';
  if (digitRow) return ExtendedKey(static_cast<std::uint8_t>(key.scan + 118), kAlt);
  return std::nullopt;
}

// Esc followed by a plain function key: the Alt function key (terminals that send Alt as
// an Esc prefix even for function keys).
std::optional<KeyStroke> AltFunctionKey(const KeyStroke& key) {
  if (key.character != 0 || key.shiftFlags != 0) return std::nullopt;
  if (key.scan >= scan::kF1 && key.scan <= scan::kF10) return FunctionKey(key.scan - scan::kF1 + 1 + kAltOffset);
  if (key.scan == scan::kF11 || key.scan == scan::kF12) return FunctionKey(key.scan - scan::kF11 + 11 + kAltOffset);
  return std::nullopt;
}

}  // namespace

std::span<const DefinedSequence> DefinedSequences() { return Sequences().entries; }

std::optional<KeyStroke> TranslateKey(int code, bool functionKey) {
  return functionKey ? TranslateFunctionKey(code) : TranslateCharacter(code);
}

bool RefusedCharacter(int code, bool functionKey) {
  return !functionKey && code >= 128 && !TranslateCharacter(code);
}

std::vector<KeyStroke> AltPrefixDecoder::Feed(int code, bool functionKey) {
  std::vector<KeyStroke> out;
  const auto key = TranslateKey(code, functionKey);
  if (escHeld_) {
    escHeld_ = false;
    const auto alt = functionKey ? (key ? AltFunctionKey(*key) : std::nullopt) : AltCharacter(code);
    if (alt) {
      out.push_back(*alt);
      return out;
    }
    out.push_back(*TranslateKey(27, false));
  }
  if (!functionKey && code == 27) {
    escHeld_ = true;
    return out;
  }
  if (key) out.push_back(*key);
  return out;
}

std::optional<KeyStroke> AltPrefixDecoder::Flush() {
  if (!escHeld_) return std::nullopt;
  escHeld_ = false;
  return TranslateKey(27, false);
}

}  // namespace vorkel
