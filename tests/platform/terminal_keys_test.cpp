/*
 * Checks how KeyDecoder turns the bytes a terminal sends into key strokes, mouse changes and
 * refused characters. Small builder functions make the expected inputs, tables pair byte strings
 * with them, and CheckCases puts the tables through Decode, which makes a new decoder, feeds it
 * the reads and lets the delay pass. Feed and Expire append to the caller's vector, so what comes
 * out at once and what comes out after the delay are compared as one sequence. The test of split
 * reads drives a decoder by hand, because it looks at the output and at Pending between the reads.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vorkel {

// GoogleTest calls this when a comparison fails and finds it by argument-dependent lookup, so it
// cannot move into the unnamed namespace below.
void PrintTo(const DecodedInput& d, std::ostream* os) {
  switch (d.kind) {
    case DecodedInput::Kind::Key:
      // An unknown key has no kind of its own: it is a KeyStroke value, so it must be told apart
      // here before the numbers are printed.
      if (d.key == UnknownKey()) {
        *os << "unknown";
      } else {
        *os << "key{" << int(d.key.character) << "," << int(d.key.scan) << "," << int(d.key.shiftFlags) << "}";
      }
      break;
    case DecodedInput::Kind::Refused:
      *os << "refused";
      break;
    case DecodedInput::Kind::Mouse:
      *os << "mouse{kind " << int(d.mouse.kind) << ", button " << d.mouse.button << ", " << d.row << ":" << d.column
          << "}";
      break;
  }
}

namespace {

using Kind = MouseChange::Kind;
using Inputs = std::vector<DecodedInput>;

// Sets no kind, so the key builders rest on a new DecodedInput being a key already. K('A', 30, 2)
// is the character 65 on scan code 30 with Shift.
DecodedInput K(std::uint8_t character, std::uint8_t scan, std::uint8_t flags = 0) {
  DecodedInput d;
  d.key = KeyStroke{character, scan, flags};
  return d;
}
// Character 0 leaves the scan code to tell the key: X(72) is {0, 72, 0}, the Up key.
DecodedInput X(std::uint8_t scan, std::uint8_t flags = 0) { return K(0, scan, flags); }  // extended
DecodedInput Unknown() {
  DecodedInput d;
  d.key = UnknownKey();
  return d;
}
DecodedInput Refused() {
  DecodedInput d;
  d.kind = DecodedInput::Kind::Refused;
  return d;
}
// Takes the row before the column, the reverse of their order in the reports: ESC [ < 0 ; 10 ; 3 M
// is expected as M(Kind::Press, 1, 3, 10).
DecodedInput M(Kind kind, int button, int row, int column) {
  DecodedInput d;
  d.kind = DecodedInput::Kind::Mouse;
  d.mouse = MouseChange{kind, button};
  d.row = row;
  d.column = column;
  return d;
}
// The Esc key by itself keeps its character 27; Alt+Esc is X(1, 8), without one.
const DecodedInput kEsc = K(27, 1);

// Each read fed in turn, then the delay passes with nothing more.
Inputs Decode(const std::vector<std::string>& reads, const KeyDecoderOptions& options = {}) {
  // A new decoder for each call, so bytes held back in one case cannot reach the next.
  KeyDecoder decoder(options);
  Inputs out;
  for (const std::string& read : reads) decoder.Feed(read, out);
  // Needed for input that stays open: without it a lone Esc or a cut-off sequence would still be
  // held and missing from the result.
  decoder.Expire(out);
  // EXPECT rather than ASSERT: ASSERT returns without a value on failure, which does not compile
  // in a function that returns one.
  EXPECT_FALSE(decoder.Pending());
  return out;
}

// bytes is a std::string so that it can hold a NUL, as Ctrl+Space needs. An empty expected list
// says that the bytes give no input, as for the middle mouse button.
struct Case {
  const char* name;
  std::string bytes;
  Inputs expected;
};

// Every case is decoded from one read, and again a byte a read: a key's bytes may arrive
// in any number of reads within the delay.
void CheckCases(const std::vector<Case>& cases, const KeyDecoderOptions& options = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode({c.bytes}, options), c.expected);
    std::vector<std::string> bytes;
    // Builds a string of one character, NUL included: ESC [ 1 5 ~ becomes five reads, and the
    // decoder has to keep its state across them.
    for (char b : c.bytes) bytes.emplace_back(1, b);
    EXPECT_EQ(Decode(bytes, options), c.expected) << "a byte a read";
  }
}

// Terminals send different bytes for one key, and the PC key must come out the same: Home arrives
// as ESC [ H, ESC O H, ESC [ 1 ~ or ESC [ 7 ~, and each gives scan code 71. Keypad digits keep
// their character beside the scan code, so keypad 0 is '0' with 82, the code Insert has.
TEST(KeyDecoder, PlainKeysOfTheUsualTerminals) {
  CheckCases({
      {"Up", "\033[A", {X(72)}},         {"Up app", "\033OA", {X(72)}},       {"Down", "\033[B", {X(80)}},
      {"Right", "\033OC", {X(77)}},      {"Left", "\033[D", {X(75)}},         {"Home xterm", "\033[H", {X(71)}},
      {"Home app", "\033OH", {X(71)}},   {"Home tmux", "\033[1~", {X(71)}},   {"Home rxvt", "\033[7~", {X(71)}},
      {"End xterm", "\033[F", {X(79)}},  {"End app", "\033OF", {X(79)}},      {"End tmux", "\033[4~", {X(79)}},
      {"End rxvt", "\033[8~", {X(79)}},  {"PgUp", "\033[5~", {X(73)}},        {"PgDn", "\033[6~", {X(81)}},
      {"Insert", "\033[2~", {X(82)}},    {"Delete", "\033[3~", {X(83)}},      {"F1", "\033OP", {X(59)}},
      {"F1 rxvt", "\033[11~", {X(59)}},  {"F1 linux", "\033[[A", {X(59)}},    {"F4", "\033OS", {X(62)}},
      {"F5", "\033[15~", {X(63)}},       {"F5 linux", "\033[[E", {X(63)}},    {"F6", "\033[17~", {X(64)}},
      {"F10", "\033[21~", {X(68)}},      {"F11", "\033[23~", {X(133)}},       {"F12", "\033[24~", {X(134)}},
      {"Shift+Tab", "\033[Z", {X(15, 2)}}, {"keypad Enter", "\033OM", {K(13, 224)}},
      {"keypad 0", "\033Op", {K('0', 82)}}, {"keypad 9", "\033Oy", {K('9', 73)}},
      {"keypad +", "\033Ok", {K('+', 78)}}, {"keypad 5 without Num Lock", "\033[E", {X(76)}},
  });
}

// The modifier parameter is one more than a sum of 1 for Shift, 2 for Alt and 4 for Ctrl, whereas
// the shift flags are 2, 8 and 4. In ESC [ 1 ; 7 A, 7 less 1 is Alt and Ctrl, so the flags are 8 +
// 4 = 12 and the scan code is the Alt form, 152. The rxvt rows tell the modifier by the final byte
// instead: $ for Shift, ^ for Ctrl, @ for both.
TEST(KeyDecoder, ModifiedKeysBecomeThePcKeyWithTheirShiftFlags) {
  // The PC gives the Alt form where Alt is held, else the Ctrl form, else the Shift form;
  // the shift flags tell every modifier held (2 Shift, 4 Ctrl, 8 Alt).
  CheckCases({
      {"Shift+Up", "\033[1;2A", {X(72, 2)}},          {"Alt+Up", "\033[1;3A", {X(152, 8)}},
      {"Ctrl+Up", "\033[1;5A", {X(141, 4)}},          {"Ctrl+Alt+Up", "\033[1;7A", {X(152, 12)}},
      {"Ctrl+Shift+Alt+Up", "\033[1;8A", {X(152, 14)}}, {"Ctrl+Left", "\033[1;5D", {X(115, 4)}},
      {"Ctrl+Right", "\033[1;5C", {X(116, 4)}},       {"Ctrl+Home", "\033[1;5H", {X(119, 4)}},
      {"Ctrl+PgUp", "\033[5;5~", {X(132, 4)}},        {"Ctrl+Del", "\033[3;5~", {X(147, 4)}},
      {"Alt+Del", "\033[3;3~", {X(163, 8)}},          {"Shift+F1", "\033[1;2P", {X(84, 2)}},
      {"Shift+F1 old xterm", "\033O2P", {X(84, 2)}},  {"Ctrl+F2 SS3", "\033O5Q", {X(95, 4)}},
      {"Ctrl+F1", "\033[1;5P", {X(94, 4)}},          {"Alt+F1", "\033[1;3P", {X(104, 8)}},
      {"Shift+F10", "\033[21;2~", {X(93, 2)}},       {"Ctrl+F10", "\033[21;5~", {X(103, 4)}},        {"Alt+F5", "\033[15;3~", {X(108, 8)}},
      {"Shift+Alt+F5", "\033[15;4~", {X(108, 10)}},   {"Ctrl+Shift+F5", "\033[15;6~", {X(98, 6)}},
      {"Ctrl+Alt+F5", "\033[15;7~", {X(108, 12)}},    {"Alt+F12", "\033[24;3~", {X(140, 8)}},
      {"Shift+F3 linux and rxvt", "\033[25~", {X(86, 2)}}, {"Shift+F10 rxvt", "\033[34~", {X(93, 2)}},
      {"Shift+Insert rxvt", "\033[2$", {X(82, 2)}},   {"Ctrl+F1 rxvt", "\033[11^", {X(94, 4)}},
      {"Ctrl+Shift+F1 rxvt", "\033[11@", {X(94, 6)}}, {"Shift+Up rxvt", "\033[a", {X(72, 2)}},
      {"Ctrl+Up rxvt", "\033Oa", {X(141, 4)}},        {"Alt+keypad Enter", "\033O3M", {X(166, 8)}},
  });
}

// A sequence without a meaning must still be consumed to its final byte, or its tail would come
// out as typed text: ESC [ 9 9 ~ x gives one unknown key and then x, not the digits and the tilde.
TEST(KeyDecoder, UnknownSequencesAreOneUnknownKeyEach) {
  CheckCases({
      {"unassigned number", "\033[99~", {Unknown()}},
      {"Meta", "\033[1;9A", {Unknown()}},
      {"three parameters", "\033[1;5;7A", {Unknown()}},
      {"a terminal's answer", "\033[?1;2c", {Unknown()}},
      {"bracketed paste start", "\033[200~", {Unknown()}},
      {"focus in", "\033[I", {Unknown()}},
      {"SS3 letter", "\033Oz", {Unknown()}},
      {"keypad digit with Shift", "\033O2p", {Unknown()}},
      {"linux console past F5", "\033[[F", {Unknown()}},
      {"overlong", "\033[" + std::string(40, '1') + "~", {Unknown()}},
      {"two in a row", "\033[99~\033[98~", {Unknown(), Unknown()}},
      {"then a key", "\033[99~x", {Unknown(), K('x', 45)}},
      // A byte no sequence can hold ends the sequence there; it is read afresh.
      {"broken by a control", "\033[1\001", {Unknown(), K(1, 30, 4)}},
      {"broken by Esc", "\033[1\033[A", {Unknown(), X(72)}},
      {"SS3 broken", "\033O\r", {Unknown(), K(13, 28)}},
  });
}

// ESC [ and ESC O also begin longer sequences, so they become Alt+[ and Alt+Shift+O only when the
// delay passes with nothing after them. Two Escs are Alt+Esc unless a sequence follows: in ESC ESC
// [ 15 ~ the first Esc is the Alt of F5, giving scan code 108 with flag 8.
TEST(KeyDecoder, EscIsOnlyALoneEscByteBeforeTheDelay) {
  CheckCases({
      {"lone Esc", "\033", {kEsc}},
      {"Alt+x", "\033x", {X(45, 8)}},
      {"Alt+Shift+X", "\033X", {X(45, 10)}},
      {"Alt+1", "\0331", {X(120, 8)}},
      {"Alt+5", "\0335", {X(124, 8)}},
      {"Alt+0", "\0330", {X(129, 8)}},
      {"Alt+-", "\033-", {X(130, 8)}},
      {"Alt+=", "\033=", {X(131, 8)}},
      {"Alt+!", "\033!", {X(120, 10)}},
      {"Alt+;", "\033;", {X(39, 8)}},
      {"Alt+[ alone", "\033[", {X(26, 8)}},
      {"Alt+Shift+O alone", "\033O", {X(24, 10)}},
      {"Alt+Enter", "\033\r", {X(28, 8)}},
      {"Alt+Tab", "\033\t", {X(165, 8)}},
      {"Alt+Backspace", "\033\177", {X(14, 8)}},
      {"Alt+Space", "\033 ", {X(57, 8)}},
      {"Ctrl+Alt+A", "\033\001", {X(30, 12)}},
      {"Ctrl+Alt+backslash", "\033\034", {X(43, 12)}},
      {"Alt+Esc", "\033\033", {X(1, 8)}},
      {"Alt+Esc, then Esc", "\033\033\033", {X(1, 8), kEsc}},
      {"Alt+Esc, then a key", "\033\033a", {X(1, 8), K('a', 30)}},
      {"Alt+F5 as Esc and F5", "\033\033[15~", {X(108, 8)}},
      {"Alt+Up as Esc and Up", "\033\033OA", {X(152, 8)}},
      {"Alt with an unknown sequence", "\033\033[99~", {Unknown()}},
      {"Alt+e acute", "\033\303\251", {Unknown()}},
  });
}

// Once more than the bare ESC [ or ESC O has arrived, the held bytes can no longer be an Alt key,
// and they give one unknown key together. The mouse row has two of the three bytes that must
// follow ESC [ M.
TEST(KeyDecoder, SequencesCutOffByTheDelayAreUnknownKeys) {
  CheckCases({
      {"F5 cut off", "\033[15", {Unknown()}},
      {"modifier cut off", "\033[1;", {Unknown()}},
      {"SS3 parameter cut off", "\033O5", {Unknown()}},
      {"linux console cut off", "\033[[", {Unknown()}},
      {"Alt before [ cut off", "\033\033[", {Unknown()}},
      {"mouse report cut off", "\033[M *", {Unknown()}},
  });
}

TEST(KeyDecoder, ReadsSplitAnywhereWithinTheDelayMakeOneKey) {
  KeyDecoder decoder;
  Inputs out;
  decoder.Feed("\033", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("[1", out);
  decoder.Feed("5;", out);
  EXPECT_TRUE(out.empty());
  // One read can end a key and begin another: 3~ completes ESC [ 15 ; 3 ~, which is Alt+F5, and
  // the Esc behind it is held for the delay.
  decoder.Feed("3~\033", out);
  EXPECT_EQ(out, (Inputs{X(108, 8)}));
  EXPECT_TRUE(decoder.Pending());
  decoder.Expire(out);
  EXPECT_EQ(out, (Inputs{X(108, 8), kEsc}));
  EXPECT_FALSE(decoder.Pending());
  decoder.Expire(out);  // nothing held: nothing more
  EXPECT_EQ(out.size(), 2u);

  // The delay between two Escs makes them two Esc keys, not Alt+Esc.
  EXPECT_EQ(Decode({"\033"}), (Inputs{kEsc}));
  KeyDecoder twice;
  Inputs escs;
  twice.Feed("\033", escs);
  twice.Expire(escs);
  twice.Feed("\033", escs);
  twice.Expire(escs);
  EXPECT_EQ(escs, (Inputs{kEsc, kEsc}));
}

// Typed text comes out in code page 437: e acute is C3 A9 in UTF-8 and becomes 130, with scan code
// 0. Bytes 8, 9 and 13 are Backspace, Tab and Enter and carry no Ctrl flag, unlike byte 1, which
// is Ctrl+A with flag 4.
TEST(KeyDecoder, TypedCharactersAndControlKeys) {
  CheckCases({
      {"Backspace 127", "\177", {K(8, 14)}},       {"Ctrl+H", "\b", {K(8, 14)}},
      {"Enter", "\r", {K(13, 28)}},                {"Tab", "\t", {K(9, 15)}},
      {"semicolon", ";", {K(';', 39)}},            {"colon", ":", {K(':', 39, 2)}},
      {"a", "a", {K('a', 30)}},                    {"A", "A", {K('A', 30, 2)}},
      {"space", " ", {K(' ', 57)}},                {"digit 0", "0", {K('0', 11)}},
      {"Ctrl+A", "\001", {K(1, 30, 4)}},           {"Ctrl+Z", "\032", {K(26, 44, 4)}},
      {"Ctrl+Space", std::string(1, '\0'), {X(3, 4)}}, {"Ctrl+backslash", "\034", {K(28, 43, 4)}},
      {"e acute", "\303\251", {K(130, 0)}},        {"u umlaut", "\303\274", {K(129, 0)}},
      {"box line", "\342\224\200", {K(196, 0)}},
      // No code page 437 form: refused with the beep. An arrow glyph stands for a
      // control code and is no typed text.
      {"euro sign", "\342\202\254", {Refused()}},  {"arrow glyph", "\342\206\220", {Refused()}},
      {"emoji", "\360\237\230\200", {Refused()}},
      // Broken UTF-8: each broken character is refused, what follows is read afresh.
      {"lone continuation", "\200", {Refused()}},  {"overlong slash", "\300\257", {Refused(), Refused()}},
      {"surrogate", "\355\240\200", {Refused()}},  {"cut short", "\342\202a", {Refused(), K('a', 30)}},
      {"cut off by the delay", "\303", {Refused()}}, {"Esc inside", "\303\033[A", {Refused(), X(72)}},
  });
  // Without UTF-8 a byte is a whole character: octal 351 is 233, e acute, and gives 130 at once.
  // In UTF-8 the same byte would begin a character of three bytes.
  KeyDecoderOptions latin1;
  latin1.utf8 = false;
  CheckCases({{"e acute in ISO 8859-1", "\351", {K(130, 0)}}, {"currency sign in ISO 8859-1", "\244", {Refused()}}},
             latin1);
}

// In ESC [ M space * # the bytes 32, 42 and 35 less 32 give button code 0, column 10 and row 3;
// codes 0 and 2 become buttons 1 and 2. A byte ends at 255, so X10 reaches no further than column
// 223, while SGR writes decimal numbers and can say 300. An X10 release has code 3 whichever
// button it was; SGR ends a release with m and names the button.
TEST(KeyDecoder, MouseReportsX10AndSgr) {
  // X10: ESC [ M, then button + 32, column + 32, row + 32. Row 3, column 10.
  CheckCases({
      {"left press", "\033[M *#", {M(Kind::Press, 1, 3, 10)}},
      {"right press", "\033[M\"*#", {M(Kind::Press, 2, 3, 10)}},
      {"release", "\033[M#*#", {M(Kind::Release, 3, 3, 10)}},
      {"drag", "\033[M@+#", {M(Kind::Motion, 0, 3, 11)}},
      {"wheel up", "\033[M`*#", {M(Kind::WheelUp, 0, 3, 10)}},
      {"wheel down", "\033[Ma*#", {M(Kind::WheelDown, 0, 3, 10)}},
      {"middle button", "\033[M!*#", {}},
      {"far column", "\033[M \377#", {M(Kind::Press, 1, 3, 223)}},
      {"press and release", "\033[M *#\033[M#*#", {M(Kind::Press, 1, 3, 10), M(Kind::Release, 3, 3, 10)}},
      {"SGR press", "\033[<0;10;3M", {M(Kind::Press, 1, 3, 10)}},
      {"SGR release", "\033[<0;10;3m", {M(Kind::Release, 1, 3, 10)}},
      {"SGR right release", "\033[<2;10;3m", {M(Kind::Release, 2, 3, 10)}},
      {"SGR drag", "\033[<32;11;3M", {M(Kind::Motion, 0, 3, 11)}},
      {"SGR wheel", "\033[<65;10;3M", {M(Kind::WheelDown, 0, 3, 10)}},
      {"SGR beyond 223", "\033[<0;300;3M", {M(Kind::Press, 1, 3, 300)}},
      {"SGR garbled", "\033[<0;10M", {Unknown()}},
      // An Esc right before a report is neither Alt nor taken for a lone Esc.
      {"Esc before a report", "\033\033[M *#", {Unknown(), M(Kind::Press, 1, 3, 10)}},
  });
  KeyDecoderOptions noMouse;
  noMouse.mouse = false;
  CheckCases({{"ESC [ M without mouse reporting", "\033[M", {Unknown()}}}, noMouse);
}

// The terminal's own strings fill gaps and do not override: ESC [ 15 ~ is listed here as F9 and
// still gives F5, scan code 63. A listed string does win over the reading as Alt and a character,
// so ESC A is Up, and an Esc before a listed sequence adds Alt to it.
TEST(KeyDecoder, TheTerminalsOwnKeyStringsFillIn) {
  KeyDecoderOptions options;
  options.terminalKeys = {{"\033[G", {TerminalKey::F5, 0}},
                          {"\033A", {TerminalKey::Up, 0}},
                          {"\033[15~", {TerminalKey::F9, 0}},
                          {"\033[30~", {TerminalKey::Begin, kModAlt}}};
  CheckCases({{"a sequence of its own", "\033[G", {X(63)}},
              {"with Alt", "\033\033[G", {X(108, 8)}},
              {"Esc and one byte", "\033A", {X(72)}},
              {"the built-in form stands", "\033[15~", {X(63)}},
              {"no PC form", "\033[30~", {Unknown()}}},
             options);
}

}  // namespace
}  // namespace vorkel
