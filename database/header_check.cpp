/*
 * Judges whether a database file can be used from its first bytes and its size alone, without
 * opening it. JudgeHeader compares the count parsed from the header with the number of whole
 * records the size allows, and returns at the first fault with the lines to show. The order of the
 * tests matters: each later one relies on what the earlier ones have ruled out. The helpers above
 * it only word the messages, with raw header bytes made printable.
 */
#include "database/header_check.h"

#include <limits>

#include "database/records.h"

namespace vorkel {
namespace {

// Ties the limit to the 32-bit type, so that one cannot be altered without the other.
static_assert(kMaxProgramCount == std::numeric_limits<std::int32_t>::max());

// Columns 2 to 11 of a header, as far as the header reaches.
std::string_view CountColumns(std::string_view header) {
  // On an empty view, substr(1, 10) would throw.
  if (header.size() <= 1) return {};
  return header.substr(1, 10);
}

std::string Entries(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

std::string NotANumberLine(const char* name) {
  return std::string("The header of ") + name + " does not give a number of entries:";
}

}  // namespace

std::string EscapedBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : bytes) {
    // Taken as unsigned because a char from 128 up may be negative, and shifting it would index
    // outside kHex. Byte 0x9C comes out as \x9C.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      shown += '\\';
      shown += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    }
  }
  return shown;
}

HeaderVerdict JudgeHeader(const char* name, std::string_view header, std::uint64_t fileSize, int recordLength,
                          const std::string& shownPath, std::int64_t maxCount) {
  HeaderVerdict verdict;
  const auto length = static_cast<std::uint64_t>(recordLength);
  const std::uint64_t complete = fileSize / length;
  // The header takes up the first record. With records of 21 bytes, a file of 70 bytes has 3
  // complete records, thus 2 entries, and the 7 bytes left over are not counted. The test for 0
  // keeps the subtraction from wrapping.
  const std::uint64_t entries = complete == 0 ? 0 : complete - 1;
  const std::string file = name;

  if (fileSize == 0 || header.empty()) {
    verdict.fault = HeaderFault::kEmpty;
    verdict.problem = {"The file " + file + " is empty:", shownPath};
    return verdict;
  }
  const HeaderCount count = ParseHeaderCount(header);
  const std::string columns = "its columns 2 to 11 hold \"" + EscapedBytes(CountColumns(header)) + "\"";
  if (count.form == HeaderCountForm::kNotANumber) {
    verdict.fault = HeaderFault::kNotANumber;
    verdict.problem = {NotANumberLine(name), columns + ".", shownPath};
    return verdict;
  }
  // Blanks before no entries pass this test and go on as a count.
  if (count.form == HeaderCountForm::kNoDigits && entries > 0) {
    verdict.fault = HeaderFault::kNoCountForEntries;
    verdict.problem = {NotANumberLine(name), columns + ",",
                       "but the file holds " + Entries(entries) + " after its header.",
                       shownPath};
    return verdict;
  }
  // Comes after the tests on the count's form, so a short file whose count is not a number is
  // reported for the count.
  if (fileSize < length) {
    verdict.fault = HeaderFault::kInsideHeader;
    verdict.problem = {"The file " + file + " ends inside its header record:",
                       "it holds " + std::to_string(fileSize) + (fileSize == 1 ? " byte" : " bytes") +
                           "; a header record takes " + std::to_string(recordLength) + ".",
                       shownPath};
    return verdict;
  }
  // Faults found before this point leave the count at 0; those found later carry the stated count.
  verdict.count = count.value;
  if (maxCount >= 0 && count.value > maxCount) {
    verdict.fault = HeaderFault::kTooManyNames;
    verdict.problem = {"The header of " + file + " states " + std::to_string(count.value) + " names.",
                       "A database of this kind holds at most 65535 names (name numbers are 16-bit),",
                       "so this file cannot be a valid NAME2.DAT."};
    return verdict;
  }
  // Counted as 64-bit numbers: a ten-digit count is compared whole, never cut to 32 bits.
  const auto needed = static_cast<std::uint64_t>(count.value + 1) * length;
  // A count of 3 with records of 21 bytes needs 84 bytes, header included. A longer file is
  // accepted.
  if (fileSize < needed) {
    verdict.fault = HeaderFault::kShorter;
    verdict.problem = {"The file " + file + " is shorter than its header says:",
                       "its header counts " + Entries(static_cast<std::uint64_t>(count.value)) + ",",
                       "but the file holds only " + std::to_string(entries) +
                           (entries == 1 ? " complete entry." : " complete entries."),
                       shownPath};
    return verdict;
  }
  // Reached only when the file is long enough for every entry it counts.
  if (count.value > kMaxProgramCount) {
    verdict.fault = HeaderFault::kPastProgramCount;
    verdict.problem = {"The header of " + file + " counts " + std::to_string(count.value) + " entries;",
                       "VORKEL can count at most " + std::to_string(kMaxProgramCount) + ".", shownPath};
  }
  return verdict;
}

}  // namespace vorkel
