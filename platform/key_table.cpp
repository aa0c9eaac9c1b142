#include "platform/key_table.h"

#include <array>
#include <charconv>

#include "platform/cp437.h"
#include "platform/us_keyboard.h"

namespace vorkel {
namespace {

// One PC form of a key: character and scan code; {0, 0} where the PC has none.
struct PcForm {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  bool Exists() const { return character != 0 || scan != 0; }
};

// The PC forms of a terminal key: alone, with Shift, with Ctrl, with Alt.
struct PcForms {
  PcForm plain, shift, ctrl, alt;
};

constexpr PcForms FunctionKey(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl, std::uint8_t alt) {
  return {{0, plain}, {0, shift}, {0, ctrl}, {0, alt}};
}

// An editing or cursor key: with Shift it gives its plain scan code (and the Shift flag).
constexpr PcForms Extended(std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
  return FunctionKey(plain, plain, ctrl, alt);
}

// A keypad character in application mode: typed as that character with the keypad key's
// scan code, and only without modifiers.
constexpr PcForms KeypadCharacter(char c, std::uint8_t scan) {
  return {{static_cast<std::uint8_t>(c), scan}, {}, {}, {}};
}

// Indexed by TerminalKey.
constexpr std::array<PcForms, 42> kPcForms = {{
    Extended(72, 141, 152),  // Up
    Extended(80, 145, 160),  // Down
    Extended(75, 115, 155),  // Left
    Extended(77, 116, 157),  // Right
    Extended(71, 119, 151),  // Home
    Extended(79, 117, 159),  // End
    Extended(73, 132, 153),  // PgUp
    Extended(81, 118, 161),  // PgDn
    Extended(82, 146, 162),  // Insert
    Extended(83, 147, 163),  // Delete
    {{0, 76}, {0, 76}, {0, 143}, {}},  // Begin: Alt with the keypad types a character code
    FunctionKey(59, 84, 94, 104),
    FunctionKey(60, 85, 95, 105),
    FunctionKey(61, 86, 96, 106),
    FunctionKey(62, 87, 97, 107),
    FunctionKey(63, 88, 98, 108),
    FunctionKey(64, 89, 99, 109),
    FunctionKey(65, 90, 100, 110),
    FunctionKey(66, 91, 101, 111),
    FunctionKey(67, 92, 102, 112),
    FunctionKey(68, 93, 103, 113),
    FunctionKey(133, 135, 137, 139),
    FunctionKey(134, 136, 138, 140),
    {{13, 224}, {13, 224}, {10, 224}, {0, 166}},  // KeypadEnter
    {{9, 15}, {0, 15}, {0, 148}, {0, 165}},       // Tab
    KeypadCharacter('0', 82),
    KeypadCharacter('1', 79),
    KeypadCharacter('2', 80),
    KeypadCharacter('3', 81),
    KeypadCharacter('4', 75),
    KeypadCharacter('5', 76),
    KeypadCharacter('6', 77),
    KeypadCharacter('7', 71),
    KeypadCharacter('8', 72),
    KeypadCharacter('9', 73),
    KeypadCharacter('*', 55),
    KeypadCharacter('+', 78),
    KeypadCharacter(',', 51),
    KeypadCharacter('-', 74),
    KeypadCharacter('.', 83),
    KeypadCharacter('/', 224),
    KeypadCharacter('=', 13),
}};
static_assert(kPcForms.size() == static_cast<std::size_t>(TerminalKey::KeypadEquals) + 1);

TerminalKey FunctionKeyNumber(int n) { return static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + n - 1); }

// --- parameters ---

// The numbers of a parameter text "n;m;..." (an empty field is 0). Nothing when the text
// holds anything else (private markers, intermediates) or more than three numbers.
struct Numbers {
  std::array<int, 3> value{};
  int count = 0;
};

std::optional<Numbers> ParseNumbers(std::string_view text) {
  Numbers numbers;
  if (text.empty()) return numbers;
  for (;;) {
    const std::size_t end = text.find(';');
    const std::string_view field = text.substr(0, end);
    int value = 0;
    if (!field.empty()) {
      if (field.size() > 4) return std::nullopt;
      const auto [rest, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (error != std::errc() || rest != field.data() + field.size()) return std::nullopt;
    }
    if (numbers.count == static_cast<int>(numbers.value.size())) return std::nullopt;
    numbers.value[static_cast<std::size_t>(numbers.count++)] = value;
    if (end == std::string_view::npos) return numbers;
    text.remove_prefix(end + 1);
  }
}

// The modifier bits of xterm's modifier parameter (1 + bits; 0 or 1 for none).
std::optional<int> ModifierBits(int parameter) {
  if (parameter <= 1) return 0;
  if (parameter > 16) return std::nullopt;
  return parameter - 1;
}

// Parameters "", "1" or "1;m" (an SS3 sequence also "m"): the modifiers.
std::optional<int> CursorKeyModifiers(const Numbers& n, bool bareModifier) {
  if (n.count == 0) return 0;
  if (n.count == 1) return n.value[0] <= 1 ? std::optional<int>(0) : bareModifier ? ModifierBits(n.value[0]) : std::nullopt;
  if (n.count == 2 && n.value[0] <= 1) return ModifierBits(n.value[1]);
  return std::nullopt;
}

// The keys of "\E[<n>~": vt220 and xterm editing keys and F-keys, rxvt's Home and End,
// and the shifted F-keys as the linux console and rxvt number them (F13 is Shift+F3).
std::optional<ModifiedKey> TildeKey(int n) {
  using K = TerminalKey;
  switch (n) {
    case 1: case 7: return ModifiedKey{K::Home};
    case 2: return ModifiedKey{K::Insert};
    case 3: return ModifiedKey{K::Delete};
    case 4: case 8: return ModifiedKey{K::End};
    case 5: return ModifiedKey{K::PgUp};
    case 6: return ModifiedKey{K::PgDn};
    case 11: case 12: case 13: case 14: case 15: return ModifiedKey{FunctionKeyNumber(n - 10)};
    case 17: case 18: case 19: case 20: case 21: return ModifiedKey{FunctionKeyNumber(n - 11)};
    case 23: case 24: return ModifiedKey{FunctionKeyNumber(n - 12)};
    case 25: case 26: return ModifiedKey{FunctionKeyNumber(n - 22), kModShift};
    case 28: case 29: return ModifiedKey{FunctionKeyNumber(n - 23), kModShift};
    case 31: case 32: case 33: case 34: return ModifiedKey{FunctionKeyNumber(n - 24), kModShift};
    default: return std::nullopt;
  }
}

// The letters that end the cursor-key and F1-F4 sequences, CSI and SS3 alike.
std::optional<TerminalKey> LetterKey(char final) {
  using K = TerminalKey;
  switch (final) {
    case 'A': return K::Up;
    case 'B': return K::Down;
    case 'C': return K::Right;
    case 'D': return K::Left;
    case 'H': return K::Home;
    case 'F': return K::End;
    case 'E': return K::Begin;
    case 'P': return K::F1;
    case 'Q': return K::F2;
    case 'R': return K::F3;
    case 'S': return K::F4;
    default: return std::nullopt;
  }
}

// rxvt's "\E[a" (Shift+Up) and "\EOa" (Ctrl+Up) to d: up, down, right, left.
std::optional<TerminalKey> RxvtArrow(char final) {
  using K = TerminalKey;
  switch (final) {
    case 'a': return K::Up;
    case 'b': return K::Down;
    case 'c': return K::Right;
    case 'd': return K::Left;
    default: return std::nullopt;
  }
}

// The keypad in application mode: "\EOp" to "\EOy" are 0 to 9, and a few signs.
std::optional<TerminalKey> KeypadKey(char final) {
  using K = TerminalKey;
  if (final >= 'p' && final <= 'y') return static_cast<K>(static_cast<int>(K::Keypad0) + (final - 'p'));
  switch (final) {
    case 'M': return K::KeypadEnter;
    case 'j': return K::KeypadStar;
    case 'k': return K::KeypadPlus;
    case 'l': return K::KeypadComma;
    case 'm': return K::KeypadMinus;
    case 'n': return K::KeypadPoint;
    case 'o': return K::KeypadSlash;
    case 'X': return K::KeypadEquals;
    default: return std::nullopt;
  }
}

std::optional<ModifiedKey> Modified(std::optional<ModifiedKey> key, std::optional<int> modifiers) {
  if (!key || !modifiers) return std::nullopt;
  key->modifiers |= *modifiers;
  return key;
}

std::optional<ModifiedKey> CsiKey(const Numbers& n, char final) {
  switch (final) {
    case '~':
      // "\E[<n>~" and, with modifiers, "\E[<n>;<m>~".
      if (n.count == 1) return TildeKey(n.value[0]);
      if (n.count == 2) return Modified(TildeKey(n.value[0]), ModifierBits(n.value[1]));
      return std::nullopt;
    case '$':  // rxvt: Shift
    case '^':  // rxvt: Ctrl
    case '@':  // rxvt: Ctrl+Shift
      if (n.count != 1) return std::nullopt;
      return Modified(TildeKey(n.value[0]), final == '$' ? kModShift : final == '^' ? kModCtrl : kModCtrl | kModShift);
    case 'Z':
      return Modified(ModifiedKey{TerminalKey::Tab, kModShift}, CursorKeyModifiers(n, false));
    default:
      break;
  }
  if (const auto arrow = RxvtArrow(final)) {
    if (n.count != 0) return std::nullopt;
    return ModifiedKey{*arrow, kModShift};
  }
  if (const auto key = LetterKey(final)) return Modified(ModifiedKey{*key}, CursorKeyModifiers(n, false));
  return std::nullopt;
}

std::optional<ModifiedKey> Ss3Key(const Numbers& n, char final) {
  // SS3 with a modifier is an older xterm form: "\EO5D", "\EO2P".
  const auto modifiers = CursorKeyModifiers(n, true);
  if (const auto arrow = RxvtArrow(final)) {
    if (n.count != 0) return std::nullopt;
    return ModifiedKey{*arrow, kModCtrl};
  }
  if (const auto key = LetterKey(final)) return Modified(ModifiedKey{*key}, modifiers);
  if (const auto key = KeypadKey(final)) return Modified(ModifiedKey{*key}, modifiers);
  return std::nullopt;
}

// --- control characters ---

// Ctrl with the keys of 28-31 and 0: the character, and the scan code of the key.
struct ControlKey {
  std::uint8_t code;
  std::uint8_t scan;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {0, 3},    // Ctrl+@ (Ctrl+2), also Ctrl+Space on most terminals
    {28, 43},  // Ctrl+backslash
    {29, 27},  // Ctrl+]
    {30, 7},   // Ctrl+^
    {31, 12},  // Ctrl+_
}};

std::optional<std::uint8_t> ControlKeyScan(std::uint8_t code) {
  for (const ControlKey& k : kControlKeys) {
    if (k.code == code) return k.scan;
  }
  return std::nullopt;
}

constexpr std::uint8_t kAltTabScan = 165;
constexpr std::uint8_t kAltDigitOffset = 118;  // Alt+1 is scan 120, the key 1 is scan 2

bool DigitRowKey(std::uint8_t scan) { return scan >= 2 && scan <= 13; }

// --- terminfo ---

struct Capability {
  std::string_view name;
  TerminalKey key;
  int modifiers;
};

constexpr Capability kCapabilities[] = {
    {"kcuu1", TerminalKey::Up, 0},         {"kcud1", TerminalKey::Down, 0},
    {"kcub1", TerminalKey::Left, 0},       {"kcuf1", TerminalKey::Right, 0},
    {"khome", TerminalKey::Home, 0},       {"kend", TerminalKey::End, 0},
    {"kpp", TerminalKey::PgUp, 0},         {"knp", TerminalKey::PgDn, 0},
    {"kich1", TerminalKey::Insert, 0},     {"kdch1", TerminalKey::Delete, 0},
    {"kb2", TerminalKey::Begin, 0},        {"ka1", TerminalKey::Home, 0},
    {"ka3", TerminalKey::PgUp, 0},         {"kc1", TerminalKey::End, 0},
    {"kc3", TerminalKey::PgDn, 0},         {"kent", TerminalKey::KeypadEnter, 0},
    {"kcbt", TerminalKey::Tab, kModShift}, {"kri", TerminalKey::Up, kModShift},
    {"kind", TerminalKey::Down, kModShift}, {"kLFT", TerminalKey::Left, kModShift},
    {"kRIT", TerminalKey::Right, kModShift}, {"kHOM", TerminalKey::Home, kModShift},
    {"kEND", TerminalKey::End, kModShift}, {"kPRV", TerminalKey::PgUp, kModShift},
    {"kNXT", TerminalKey::PgDn, kModShift}, {"kIC", TerminalKey::Insert, kModShift},
    {"kDC", TerminalKey::Delete, kModShift}, {"kUP", TerminalKey::Up, kModShift},
    {"kDN", TerminalKey::Down, kModShift},
};

// ncurses' extended names of the modified cursor keys: the name and xterm's modifier
// parameter, 3 to 8 ("kDC5" is Ctrl+Delete).
struct ExtendedCapability {
  std::string_view base;
  TerminalKey key;
};
constexpr ExtendedCapability kExtendedCapabilities[] = {
    {"kUP", TerminalKey::Up},     {"kDN", TerminalKey::Down}, {"kLFT", TerminalKey::Left},
    {"kRIT", TerminalKey::Right}, {"kHOM", TerminalKey::Home}, {"kEND", TerminalKey::End},
    {"kPRV", TerminalKey::PgUp},  {"kNXT", TerminalKey::PgDn}, {"kIC", TerminalKey::Insert},
    {"kDC", TerminalKey::Delete},
};

// F-keys by terminfo number: F13-F24 are Shift+F1-F12, then Ctrl, Ctrl+Shift, Alt and
// Alt+Shift (xterm's numbering, which ncurses follows).
std::optional<ModifiedKey> FunctionCapability(int number) {
  static constexpr int kRunModifiers[] = {0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt, kModAlt | kModShift};
  if (number < 1 || number > 63) return std::nullopt;
  const int run = (number - 1) / 12;
  return ModifiedKey{FunctionKeyNumber((number - 1) % 12 + 1), kRunModifiers[run]};
}

}  // namespace

std::optional<KeyStroke> PcKeystroke(const ModifiedKey& key) {
  const auto index = static_cast<std::size_t>(key.key);
  if (index >= kPcForms.size() || (key.modifiers & kModMeta) != 0) return std::nullopt;
  const PcForms& forms = kPcForms[index];
  const bool shift = (key.modifiers & kModShift) != 0;
  const bool ctrl = (key.modifiers & kModCtrl) != 0;
  const bool alt = (key.modifiers & kModAlt) != 0;
  const PcForm& form = alt ? forms.alt : ctrl ? forms.ctrl : shift ? forms.shift : forms.plain;
  if (!form.Exists()) return std::nullopt;
  const auto flags = static_cast<std::uint8_t>((shift ? shift_flag::kLeftShift : 0) | (ctrl ? shift_flag::kCtrl : 0) |
                                               (alt ? shift_flag::kAlt : 0));
  return KeyStroke{form.character, form.scan, flags};
}

std::optional<ModifiedKey> KnownSequence(const EscapeSequence& sequence) {
  using Introducer = EscapeSequence::Introducer;
  if (sequence.introducer == Introducer::LinuxFunction) {
    if (!sequence.parameters.empty() || sequence.final < 'A' || sequence.final > 'E') return std::nullopt;
    return ModifiedKey{FunctionKeyNumber(sequence.final - 'A' + 1)};
  }
  // rxvt's Shift form "\E[2$" ends in '$', which the grammar counts as an intermediate;
  // the decoder hands it over as the final.
  const auto numbers = ParseNumbers(sequence.parameters);
  if (!numbers) return std::nullopt;
  return sequence.introducer == Introducer::Csi ? CsiKey(*numbers, sequence.final) : Ss3Key(*numbers, sequence.final);
}

KeyStroke ByteKeystroke(std::uint8_t byte) {
  // What most terminals send for Backspace.
  if (byte == 127) return KeyStroke{key_char::kBackspace, scan::kBackspace, 0};
  if (const auto scan = ControlKeyScan(byte)) return KeyStroke{byte, *scan, shift_flag::kCtrl};
  return KeyStrokeForCharacter(byte);
}

KeyStroke AltByteKeystroke(std::uint8_t byte) {
  switch (byte) {
    case key_char::kBackspace:
    case 127:
      return ExtendedKey(scan::kBackspace, shift_flag::kAlt);
    case key_char::kTab:
      return ExtendedKey(kAltTabScan, shift_flag::kAlt);
    case key_char::kEnter:
      return ExtendedKey(scan::kEnter, shift_flag::kAlt);
    default:
      break;
  }
  if (const auto scan = ControlKeyScan(byte)) return ExtendedKey(*scan, shift_flag::kAlt | shift_flag::kCtrl);
  const UsKey key = UsKeyFor(byte);
  if (byte < 32) return ExtendedKey(key.scan, shift_flag::kAlt | shift_flag::kCtrl);  // Ctrl+Alt+letter
  const auto flags = static_cast<std::uint8_t>(shift_flag::kAlt | (key.shifted ? shift_flag::kLeftShift : 0));
  if (DigitRowKey(key.scan)) return ExtendedKey(static_cast<std::uint8_t>(key.scan + kAltDigitOffset), flags);
  return ExtendedKey(key.scan, flags);
}

KeyStroke AltEscKeystroke() { return ExtendedKey(scan::kEsc, shift_flag::kAlt); }

std::optional<KeyStroke> CharacterKeystroke(char32_t codePoint) {
  if (codePoint < 128) return ByteKeystroke(static_cast<std::uint8_t>(codePoint));
  // The glyphs of the control codes (arrows, the triangle) are not typed text.
  const auto byte = UnicodeToCp437(codePoint);
  if (!byte || *byte < 128) return std::nullopt;
  return KeyStroke{*byte, 0, 0};
}

std::optional<ModifiedKey> CapabilityKey(std::string_view name) {
  for (const Capability& c : kCapabilities) {
    if (c.name == name) return ModifiedKey{c.key, c.modifiers};
  }
  for (const ExtendedCapability& c : kExtendedCapabilities) {
    if (name.size() != c.base.size() + 1 || name.substr(0, c.base.size()) != c.base) continue;
    const char digit = name.back();
    if (digit < '3' || digit > '8') return std::nullopt;
    return ModifiedKey{c.key, digit - '1'};
  }
  if (name.size() >= 3 && name.substr(0, 2) == "kf") {
    int number = 0;
    const auto [rest, error] = std::from_chars(name.data() + 2, name.data() + name.size(), number);
    if (error == std::errc() && rest == name.data() + name.size()) return FunctionCapability(number);
  }
  return std::nullopt;
}

std::vector<std::string> KeyCapabilityNames() {
  std::vector<std::string> names;
  for (const Capability& c : kCapabilities) names.emplace_back(c.name);
  for (const ExtendedCapability& c : kExtendedCapabilities) {
    for (char digit = '3'; digit <= '8'; ++digit) names.push_back(std::string(c.base) + digit);
  }
  for (int number = 1; number <= 63; ++number) names.push_back("kf" + std::to_string(number));
  return names;
}

}  // namespace vorkel
