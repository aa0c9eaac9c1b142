/*
 * Finds the US key that types a character and builds a keystroke from it. The lookup table is
 * filled from the row strings on first use and only read afterwards; KeyStrokeForCharacter adds
 * the shift flags to what UsKeyFor finds there.
 */
#include "platform/us_keyboard.h"

#include <array>

namespace vorkel {
namespace {

// Both strings need the same length, since the fill loop stops at the end of `plain` alone.
struct Row {
  const char* plain;
  const char* shifted;
  std::uint8_t firstScan;
};

// The keyboard rows by scan code: each character of `plain` (and of `shifted`, typed with
// Shift) sits on the key with scan code firstScan + its index.
constexpr std::array<Row, 5> kRows = {{
    {"1234567890-=", "!@#$%^&*()_+", 2},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
    {" ", " ", 57},
}};

const std::array<UsKey, 128>& Table() {
  static const auto table = [] {
    std::array<UsKey, 128> t{};
    for (const Row& row : kRows) {
      for (int i = 0; row.plain[i] != '\0'; ++i) {
        // 'e' is at index 2 of the row starting at 16, so its scan code is 18.
        t[static_cast<unsigned char>(row.plain[i])] = {static_cast<std::uint8_t>(row.firstScan + i), false};
        // Space is the same in both strings and must stay unshifted.
        if (row.shifted[i] != row.plain[i])
          t[static_cast<unsigned char>(row.shifted[i])] = {static_cast<std::uint8_t>(row.firstScan + i), true};
      }
    }
    // Needs the letters filled in already; the control keys below then overwrite 8, 9 and 13.
    for (int c = 1; c <= 26; ++c) t[c] = {t['a' + c - 1].scan, false};  // Ctrl+letter
    t[key_char::kBackspace] = {scan::kBackspace, false};
    t[key_char::kTab] = {scan::kTab, false};
    t[key_char::kEnter] = {scan::kEnter, false};
    t[key_char::kEsc] = {scan::kEsc, false};
    t[127] = {scan::kBackspace, false};  // Ctrl+Backspace
    return t;
  }();
  return table;
}

}  // namespace

UsKey UsKeyFor(std::uint8_t c) { return c < 128 ? Table()[c] : UsKey{}; }

KeyStroke KeyStrokeForCharacter(std::uint8_t c) {
  const UsKey key = UsKeyFor(c);
  std::uint8_t flags = key.shifted ? shift_flag::kLeftShift : 0;
  if (c >= 1 && c <= 26 && c != key_char::kBackspace && c != key_char::kTab && c != key_char::kEnter)
    flags = shift_flag::kCtrl;
  return KeyStroke{c, key.scan, flags};
}

}  // namespace vorkel
