#pragma once
// Small rules on text that every layer shares: the case of the ASCII letters (the only
// letters the database's word order and its file names know a case of; code page 437
// letters from 128 up are left as they are), trailing blanks, and the parts of a path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorkel {

// a-z as A-Z, every other byte as it is.
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// A-Z as a-z, every other byte as it is.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}
inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// Whether two texts are equal but for the case of the letters a to z.
constexpr bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// Eight bytes at once with a-z capitalised: a byte below 128 from 'a' to 'z' loses its
// 0x20 bit, every other byte stays as it is.
constexpr std::uint64_t UpperAsciiEightBytes(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t low7 = x & (0x7F * kOnes);
  const std::uint64_t aboveZ = low7 + (0x7F - 'z') * kOnes;  // top bit: byte above 'z'
  const std::uint64_t fromA = low7 + (0x80 - 'a') * kOnes;   // top bit: byte from 'a' up
  const std::uint64_t lower = fromA & ~aboveZ & ~x & (0x80 * kOnes);
  return x & ~(lower >> 2);
}

// The text without the blanks (spaces) at its end; empty when it holds only blanks.
constexpr std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);  // npos + 1 is 0
}

// The last component of a path: what follows its last '/', the whole path without one.
// The parts of `text` between the separators: "a b" on ' ' is {"a", "b"}, "" is {""}.
inline std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A count with its noun: "1 word", "3 words".
inline std::string Counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Names in a sentence: "A", "A and B", "A, B and C".
inline std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i)
    joined += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return joined;
}

inline std::string BaseName(std::string_view path) {
  return std::string(path.substr(path.find_last_of('/') + 1));  // npos + 1 is 0
}

// The directory part of a path up to and including its last '/', empty without one.
inline std::string DirectoryPart(std::string_view path) {
  return std::string(path.substr(0, path.find_last_of('/') + 1));  // npos + 1 is 0
}

}  // namespace vorkel
