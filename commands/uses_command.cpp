/*
 * Checks the word numbers given to --uses and prints each word followed by the records that refer
 * to it. CheckUsesOperands judges only the form of the numbers, without a database. RunUses loads
 * the names, turns every number into a list position and refuses the whole request if one lies
 * outside the list, before it prints anything. After that the lines go out as the uses are found,
 * so a failed read can follow lines already printed.
 */
#include "commands/uses_command.h"

#include "commands/command_steps.h"
#include "commands/edit_file.h"
#include "commands/name_loading.h"
#include "common/text_rules.h"
#include "names/name_uses.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"

namespace vorkel {
namespace {

// The list position a word number names: digits alone, 1 to the list's last; 0 when
// it names no word. Any number of digits is taken, so that a long one is named as
// written.
std::int32_t PositionNamed(const std::string& number, std::int32_t total) {
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return 0;
  const std::size_t digits = number.find_first_not_of('0');
  // Leading zeros do not count, so "007" is 7 and "000" names no word. More than ten digits cannot
  // fit a 32-bit position, and a long enough number would make std::stoll throw.
  if (digits == std::string::npos || number.size() - digits > 10) return 0;
  const std::int64_t value = std::stoll(number.substr(digits));
  // Compared in 64 bits before the cast: 4294967297 cut to 32 bits first would pass as word 1.
  return value <= total ? static_cast<std::int32_t>(value) : 0;
}

}  // namespace

std::string CheckUsesOperands(std::span<const std::string_view> numbers) {
  if (numbers.empty()) return "--uses needs the number of a word, as --list prints it; try 'vorkel --uses --help'";
  for (const std::string_view number : numbers)
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
      return "--uses takes the numbers --list prints for the words, not '" + std::string(number) +
             "'; try 'vorkel --uses --help'";
  return {};
}

int RunUses(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  LoadedNames loaded;
  std::vector<std::string> error;
  if (!LoadNames(fs, directory, request.rules, loaded, error)) {
    SayErrors(streams, error);
    return kExitFatal;
  }
  const std::int32_t total = loaded.table.Total();
  std::vector<std::int32_t> positions;
  for (const std::string& number : request.words) {
    const std::int32_t p = PositionNamed(number, total);
    // The loop goes on after a bad number, so one run reports all of them.
    if (p == 0) error.push_back(number + " is no word of the list (" +
                                (total == 0 ? std::string("which has none") : "1 to " + std::to_string(total)) + ")");
    positions.push_back(p);
  }
  if (!error.empty()) {
    SayErrors(streams, error);
    return kExitFatal;
  }
  const WordsByNumber words(loaded.table);
  // Words keep the order given, and a number given twice is listed twice.
  for (const std::int32_t p : positions) {
    const NameRecord record = loaded.table.Get(p);
    streams.out << p << ' ' << QuotedSpelling(Cp437ToUtf8(WithoutTrailingBlanks(SpellingOf(record)))) << " (name "
                << record.oldNumber << "): " << Counted(record.useCount, "use", "uses") << '\n';
    std::string reason;
    const bool read = FindUses(fs, directory, static_cast<std::uint16_t>(record.oldNumber), [&](const NameUse& use) {
      streams.out << "  " << Cp437ToUtf8(UseLine(use, words)) << '\n';
    }, reason);
    if (!read) {
      // Flushed first, so that the uses already found come out ahead of the error.
      streams.out.flush();
      SayError(streams, reason);
      return kExitFatal;
    }
  }
  streams.out.flush();
  return kExitOk;
}

}  // namespace vorkel
