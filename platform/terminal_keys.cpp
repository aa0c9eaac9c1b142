/*
 * Turns a byte stream into keystrokes, refusals and mouse changes with a state machine that takes
 * one byte at a time. Byte hands each byte to the handler of the current state; a handler either
 * stores it and waits or emits an item and returns to Ground. The state lives in members, so a
 * sequence may be split across any number of Feed calls. Expire settles whatever is pending once
 * the caller decides that nothing more is coming. Results are appended to `out` in input order,
 * and one byte can yield two items when it breaks off what came before it.
 */
#include "platform/terminal_keys.h"

#include <algorithm>
#include <utility>

#include "platform/us_keyboard.h"

namespace vorkel {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kUnknownScan = 0xFF;

// Takes in the intermediate bytes 0x20 to 0x2F as well as the parameters proper, so both are
// gathered in one text and compared as one.
bool ParameterByte(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool FinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text of a sequence as terminfo spells it, for the terminal's own key strings.
std::string SequenceText(EscapeSequence::Introducer introducer, std::string_view parameters, char final) {
  using Introducer = EscapeSequence::Introducer;
  std::string text(1, static_cast<char>(kEscByte));
  text += introducer == Introducer::Ss3 ? "O" : introducer == Introducer::Csi ? "[" : "[[";
  text += parameters;
  text += final;
  return text;
}

// SGR mouse parameters "<b;x;y".
bool ParseSgrMouse(std::string_view text, int& code, int& column, int& row) {
  if (text.empty() || text.front() != '<') return false;
  text.remove_prefix(1);
  int values[3] = {};
  for (int i = 0; i < 3; ++i) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    int value = 0;
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
      // Tested before the multiplication, so a value reaches at most 100000 * 10 + 9 = 1000009 and
      // a long run of digits cannot overflow the int.
      if (value > 100000) return false;
      value = value * 10 + (text[n] - '0');
      ++n;
    }
    values[i] = value;
    text.remove_prefix(n);
    if (i < 2) {
      if (text.empty() || text.front() != ';') return false;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return false;
  code = values[0];
  column = values[1];
  row = values[2];
  return true;
}

}  // namespace

KeyStroke UnknownKey() { return ExtendedKey(kUnknownScan); }

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(std::move(options)) {}

void KeyDecoder::Feed(std::string_view bytes, std::vector<DecodedInput>& out) {
  for (const char c : bytes) Byte(static_cast<std::uint8_t>(c), out);
}

void KeyDecoder::Byte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  switch (state_) {
    case State::Ground:
      GroundByte(byte, out);
      break;
    case State::Escape:
      EscapeByte(byte, out);
      break;
    case State::Csi:
    case State::Ss3:
      SequenceByte(byte, out);
      break;
    case State::LinuxFunction:
      LinuxFunctionByte(byte, out);
      break;
    case State::X10Mouse:
      X10Byte(byte, out);
      break;
    case State::Utf8:
      Utf8Byte(byte, out);
      break;
  }
}

// Leaves characterAlt_ and codePoint_ alone. FinishCharacter relies on this: it resets first and
// looks up codePoint_ afterwards.
void KeyDecoder::Reset() {
  state_ = State::Ground;
  alt_ = false;
  parameters_.clear();
  overlong_ = false;
  x10Count_ = 0;
}

void KeyDecoder::GroundByte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (byte == kEscByte) {
    state_ = State::Escape;
    alt_ = false;
  } else if (byte < 0x80) {
    EmitKey(ByteKeystroke(byte), out);
  } else {
    characterAlt_ = false;
    StartCharacter(byte, out);
  }
}

void KeyDecoder::EscapeByte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::Csi : State::Ss3;
    parameters_.clear();
    overlong_ = false;
    return;
  }
  if (byte == kEscByte) {
    if (!alt_) {
      alt_ = true;  // Esc Esc: Alt+Esc, or Alt before a sequence
      return;
    }
    EmitKey(AltEscKeystroke(), out);  // a third Esc begins anew
    // The state stays Escape, so this third Esc is itself pending and can still begin a sequence
    // or turn out to be a lone Esc.
    alt_ = false;
    return;
  }
  // Two Escs and then a byte that begins no sequence: Esc Esc x gives Alt+Esc followed by a plain
  // x, not Alt+x.
  if (alt_) {
    EmitKey(AltEscKeystroke(), out);
    Reset();
    GroundByte(byte, out);
    return;
  }
  // The terminal's own two-byte strings are tried before the Alt reading, because any ASCII byte
  // after Esc would otherwise be taken as Alt with that key.
  const std::string text{static_cast<char>(kEscByte), static_cast<char>(byte)};
  for (const TerminalKeyString& k : options_.terminalKeys) {
    if (k.sequence == text) {
      const auto stroke = PcKeystroke(k.key);
      EmitKey(stroke ? *stroke : UnknownKey(), out);
      Reset();
      return;
    }
  }
  if (byte < 0x80) {
    EmitKey(AltByteKeystroke(byte), out);
    Reset();
    return;
  }
  Reset();
  characterAlt_ = true;
  StartCharacter(byte, out);
}

void KeyDecoder::SequenceByte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  const bool csi = state_ == State::Csi;
  // Only directly after ESC [ do these two bytes have a special meaning. Once parameters have
  // come, M is an ordinary final byte, as in an SGR report.
  if (csi && parameters_.empty()) {
    if (byte == '[') {
      state_ = State::LinuxFunction;
      return;
    }
    if (byte == 'M' && options_.mouse) {
      state_ = State::X10Mouse;
      x10Count_ = 0;
      return;
    }
  }
  // rxvt's Shift+key "\E[<n>$" ends in what the grammar calls an intermediate byte.
  if (csi && byte == '$' && !overlong_ && AllDigits(parameters_)) {
    FinishSequence(EscapeSequence::Introducer::Csi, '$', out);
    return;
  }
  // SS3 takes only 0x30 to 0x3F as parameters. A byte from 0x20 to 0x2F ends an SS3 sequence as
  // its final byte, through the second half of the test below.
  const bool parameter = csi ? ParameterByte(byte) : byte >= 0x30 && byte <= 0x3F;
  if (parameter) {
    if (parameters_.size() < kMaxParameters) {
      parameters_ += static_cast<char>(byte);
    } else {
      // The excess bytes are dropped but still consumed up to the final byte, and the flag keeps
      // the shortened text from matching a known key.
      overlong_ = true;
    }
    return;
  }
  if (FinalByte(byte) || (!csi && ParameterByte(byte))) {
    FinishSequence(csi ? EscapeSequence::Introducer::Csi : EscapeSequence::Introducer::Ss3, static_cast<char>(byte),
                   out);
    return;
  }
  // A byte no sequence holds: the sequence ends there, unknown, and the byte is read
  // afresh.
  EmitUnknown(out);
  // Must come before the byte is read again: still in Csi or Ss3, the same byte would lead back
  // here without end.
  Reset();
  Byte(byte, out);
}

void KeyDecoder::LinuxFunctionByte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (FinalByte(byte)) {
    FinishSequence(EscapeSequence::Introducer::LinuxFunction, static_cast<char>(byte), out);
    return;
  }
  EmitUnknown(out);
  Reset();
  if (!ParameterByte(byte)) Byte(byte, out);
}

void KeyDecoder::X10Byte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  // All byte values are taken as data here, even Esc. The index stays within the array because the
  // third byte resets the count: bytes 32, 37, 42 mean code 0, column 5, row 10.
  x10_[x10Count_++] = byte;
  if (x10Count_ < 3) return;
  // Button + 32, column + 32, row + 32, cells counted from 1.
  EmitMouse(x10_[0] - 32, false, x10_[2] - 32, x10_[1] - 32, out);
  Reset();
}

void KeyDecoder::FinishSequence(EscapeSequence::Introducer introducer, char final, std::vector<DecodedInput>& out) {
  if (introducer == EscapeSequence::Introducer::Csi && (final == 'M' || final == 'm') && !parameters_.empty() &&
      parameters_.front() == '<') {
    int code = 0, column = 0, row = 0;
    if (!overlong_ && ParseSgrMouse(parameters_, code, column, row)) {
      EmitMouse(code, final == 'm', row, column, out);
    } else {
      EmitUnknown(out);
    }
    Reset();
    return;
  }
  std::optional<ModifiedKey> key;
  if (!overlong_) {
    // The built-in table has precedence over the terminal's strings; among equal terminal strings
    // the last one wins, as the loop does not stop at a match.
    key = KnownSequence(EscapeSequence{introducer, parameters_, final});
    if (!key) {
      const std::string text = SequenceText(introducer, parameters_, final);
      for (const TerminalKeyString& k : options_.terminalKeys) {
        if (k.sequence == text) key = k.key;
      }
    }
  }
  // Alt is added after the lookup, which sees the sequence without its leading Esc. ESC ESC [ A is
  // looked up as ESC [ A.
  if (key && alt_) key->modifiers |= kModAlt;
  const auto stroke = key ? PcKeystroke(*key) : std::nullopt;
  EmitKey(stroke ? *stroke : UnknownKey(), out);
  Reset();
}

void KeyDecoder::StartCharacter(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (!options_.utf8) {
    // ISO 8859-1 byte values equal their Unicode code points, so no conversion is needed.
    codePoint_ = byte;
    FinishCharacter(true, out);
    return;
  }
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and anything above 0xF4 lies beyond
  // U+10FFFF. These and stray continuation bytes are refused at once.
  if (byte >= 0xC2 && byte <= 0xDF) {
    codePoint_ = byte & 0x1F;
    utf8Needed_ = 1;
    utf8Minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codePoint_ = byte & 0x0F;
    utf8Needed_ = 2;
    utf8Minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    codePoint_ = byte & 0x07;
    utf8Needed_ = 3;
    utf8Minimum_ = 0x10000;
  } else {
    FinishCharacter(false, out);
    return;
  }
  state_ = State::Utf8;
}

void KeyDecoder::Utf8Byte(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if ((byte & 0xC0) != 0x80) {
    FinishCharacter(false, out);
    // FinishCharacter has returned the decoder to Ground, so the interrupting byte starts afresh
    // and is not lost with the broken character.
    Byte(byte, out);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--utf8Needed_ > 0) return;
  const bool surrogate = codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF;
  // The minimum rejects overlong forms: E0 80 80 gives 0, below 0x800. E2 82 AC builds 0x2, 0x82,
  // then 0x20AC, and passes.
  FinishCharacter(codePoint_ >= utf8Minimum_ && codePoint_ <= 0x10FFFF && !surrogate, out);
}

void KeyDecoder::FinishCharacter(bool valid, std::vector<DecodedInput>& out) {
  const bool alt = characterAlt_;
  characterAlt_ = false;
  Reset();
  // Alt with a character beyond ASCII: no PC key is typed that way.
  if (alt) {
    EmitUnknown(out);
    return;
  }
  const auto key = valid ? CharacterKeystroke(codePoint_) : std::nullopt;
  if (key) {
    EmitKey(*key, out);
  } else {
    DecodedInput refused;
    refused.kind = DecodedInput::Kind::Refused;
    out.push_back(refused);
  }
}

void KeyDecoder::Expire(std::vector<DecodedInput>& out) {
  switch (state_) {
    case State::Ground:
      return;
    case State::Escape:
      EmitKey(alt_ ? AltEscKeystroke() : ByteKeystroke(kEscByte), out);
      break;
    case State::Csi:
    case State::Ss3:
      // Esc and [ or O alone: Alt+[ or Alt+Shift+O; anything longer was cut off.
      if (parameters_.empty() && !overlong_ && !alt_) {
        EmitKey(AltByteKeystroke(state_ == State::Csi ? '[' : 'O'), out);
      } else {
        EmitUnknown(out);
      }
      break;
    case State::LinuxFunction:
    case State::X10Mouse:
      EmitUnknown(out);
      break;
    case State::Utf8:
      FinishCharacter(false, out);
      // FinishCharacter has already reset the decoder.
      return;
  }
  Reset();
}

void KeyDecoder::EmitKey(const KeyStroke& key, std::vector<DecodedInput>& out) {
  DecodedInput input;
  input.kind = DecodedInput::Kind::Key;
  input.key = key;
  out.push_back(input);
}

void KeyDecoder::EmitUnknown(std::vector<DecodedInput>& out) { EmitKey(UnknownKey(), out); }

void KeyDecoder::EmitMouse(int code, bool release, int row, int column, std::vector<DecodedInput>& out) {
  // An Esc just before a mouse report is no Alt (terminals send no such thing); it is
  // not taken for a lone Esc either, since it came with more behind it.
  if (alt_) EmitUnknown(out);
  const auto change = MouseChangeFor(code, release);
  // A report that stands for no change is swallowed without an item.
  if (!change) return;
  DecodedInput input;
  input.kind = DecodedInput::Kind::Mouse;
  input.mouse = *change;
  input.row = row;
  input.column = column;
  out.push_back(input);
}

}  // namespace vorkel
