#pragma once
// Code page 437: the screen's character set. Cells hold code page 437 bytes; the
// conversion to Unicode happens only where cells leave for the terminal or the shell.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorkel {

// The glyph of a code page 437 byte, with the graphic glyphs of 0-31 and 127
// (0 shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t byte);

// The code page 437 byte showing this character, if any.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// The code point of the UTF-8 sequence at `at`, which then moves past it; nullopt,
// with `at` where it was, for a byte that begins no valid sequence (a stray
// continuation byte, a cut-off or overlong form, a surrogate, a value past U+10FFFF).
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);

// One code point as UTF-8.
std::string EncodeUtf8(char32_t codePoint);

// Code page 437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view cp437);

// UTF-8 text as code page 437 bytes; characters without a code page 437 form become
// `replacement`. Invalid UTF-8 bytes are taken as one replacement each.
std::string Utf8ToCp437(std::string_view utf8, char replacement = '?');

// Plain-ASCII stand-in of a code page 437 byte, for terminals without a UTF-8 locale.
char Cp437ToAscii(std::uint8_t byte);

}  // namespace vorkel
