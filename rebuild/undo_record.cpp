/*
 * Turns an undo record into text and back, and finds and reads the one in a database directory.
 * The writer and the parser share the labels and fixed words below, so a change to the layout has
 * to be made in both. Parsing eats the text line by line from the front, and what is left after
 * the end line is taken as the dictionary's raw bytes. Reading reports a failure in the result it
 * returns, with the parser's refusal as one of the possible problems.
 */
#include "rebuild/undo_record.h"

#include <charconv>
#include <vector>

#include "common/text_rules.h"
#include "database/checksum.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {
namespace {

constexpr std::string_view kTitle = "VORKEL undo record";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kNone = "none";

// The label of each file's line, in the order of the lines.
std::string Label(std::size_t line) {
  return std::string(kDatabaseFileStems[line % 3]) + (line < 3 ? kOldExtension : kDatExtension);
}

// A decimal number of 64 bits without leading zeros, as the record writes it.
bool ParseNumber(std::string_view token, std::uint64_t& value) {
  // One number has one spelling: "0" passes, while "007" and an empty token do not.
  if (token.empty() || (token.size() > 1 && token[0] == '0')) return false;
  for (const char c : token)
    if (c < '0' || c > '9') return false;
  // The digits are checked already, so what can still fail here is the range: 18446744073709551616
  // (2^64) is refused, not wrapped.
  const auto [end, problem] = std::from_chars(token.data(), token.data() + token.size(), value);
  return problem == std::errc() && end == token.data() + token.size();
}

// Takes the next line (ended by CR LF) off the front of `text`.
bool NextLine(std::string_view& text, std::string_view& line) {
  // Without a CR LF both views stay as they were, so a last line cut short is refused.
  const std::size_t end = text.find(kLineEnd);
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + kLineEnd.size());
  return true;
}

}  // namespace

std::string UndoRecordText(const UndoRecord& record) {
  std::string text = std::string(kTitle) + "\r\n";
  for (std::size_t line = 0; line < 6; ++line) {
    const ContentRecord& file = line < 3 ? record.setAside[line] : record.inPlace[line - 3];
    text += Label(line) + " " + std::to_string(file.size) + " " + std::to_string(file.covered) + " " +
            ChecksumText(file.checksum) + "\r\n";
  }
  text += std::string(kDictionaryFile) + " ";
  // An empty dictionary is written with size 0 and a checksum, which keeps it apart from having
  // had none.
  if (record.dictionary)
    text += std::to_string(record.dictionary->size()) + " " + ChecksumText(ContentChecksum::Of(*record.dictionary));
  else
    text += kNone;
  text += "\r\n" + std::string(kEnd) + "\r\n";
  if (record.dictionary) text += *record.dictionary;
  return text;
}

std::optional<UndoRecord> ParseUndoRecord(std::string_view text) {
  std::string_view line;
  if (!NextLine(text, line) || line != kTitle) return std::nullopt;
  UndoRecord record;
  for (std::size_t n = 0; n < 6; ++n) {
    if (!NextLine(text, line)) return std::nullopt;
    const std::vector<std::string_view> words = SplitOn(line, ' ');
    ContentRecord file;
    // The word count is tested first, since the tests after it index up to words[3].
    if (words.size() != 4 || words[0] != Label(n) || !ParseNumber(words[1], file.size) ||
        !ParseNumber(words[2], file.covered) || !ParseChecksumText(words[3], file.checksum) || file.covered > file.size)
      return std::nullopt;
    (n < 3 ? record.setAside[n] : record.inPlace[n - 3]) = file;
  }
  if (!NextLine(text, line)) return std::nullopt;
  const std::vector<std::string_view> words = SplitOn(line, ' ');
  if (words.empty() || words[0] != kDictionaryFile) return std::nullopt;
  std::uint64_t size = 0, checksum = 0;
  const bool none = words.size() == 2 && words[1] == kNone;
  if (!none && (words.size() != 3 || !ParseNumber(words[1], size) || !ParseChecksumText(words[2], checksum)))
    return std::nullopt;
  if (!NextLine(text, line) || line != kEnd) return std::nullopt;
  // What follows the end line is the dictionary of before, exactly.
  if (none) return text.empty() ? std::optional<UndoRecord>(record) : std::nullopt;
  // The dictionary is delimited by its size alone, so it may itself hold line ends or a line
  // reading "end"; a single byte missing or added is refused.
  if (text.size() != size || ContentChecksum::Of(text) != checksum) return std::nullopt;
  record.dictionary = std::string(text);
  return record;
}

UndoRecordRead ReadUndoRecord(FileSystem& fs, const std::string& databaseDirectory) {
  UndoRecordRead read;
  read.name = FindFileIgnoringCase(fs, databaseDirectory, kUndoRecordFile);
  // No record is not a problem: the name stays empty and the problem stays kNone.
  if (read.name.empty()) return read;
  std::string text, reason;
  if (!fs.ReadOwnFile(databaseDirectory + read.name, text, reason)) {
    // The two refusals are told apart by comparing the reason's text, so they must match the file
    // system's constants exactly; any other reason counts as unreadable and is passed on.
    read.problem = reason == kSymbolicLinkRefusal ? UndoRecordProblem::kSymbolicLink
                   : reason == kHardLinkRefusal  ? UndoRecordProblem::kHardLink
                                                 : UndoRecordProblem::kUnreadable;
    if (read.problem == UndoRecordProblem::kUnreadable) read.reason = reason;
    return read;
  }
  read.record = ParseUndoRecord(text);
  if (!read.record) read.problem = UndoRecordProblem::kNotWhole;
  return read;
}

}  // namespace vorkel
