/*
 * Builds the text in two passes over the table: the first makes each delete line and finds the
 * widest, the second pads them so that the use counts line up. The lines use the same quoting and
 * listed spellings that CheckEditSpellings compares, so an uncommented line matches as long as the
 * table is loaded the same way.
 */
#include "commands/edits_template.h"

#include <algorithm>
#include <vector>

#include "commands/edit_file.h"
#include "commands/edit_spellings.h"
#include "names/root_word.h"

namespace vorkel {
namespace {

// The characters of UTF-8 text (each a column of the terminal: the spellings hold code
// page 437 characters only).
std::size_t Width(std::string_view utf8) {
  // Counts the bytes that do not continue a character (10xxxxxx), so a two-byte é is one column.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string RulesOption(const CapitalisationRules& rules) {
  std::string names;
  for (const auto& [on, name] : {std::pair{rules.first, "first"}, std::pair{rules.afterMc, "mc"},
                                 std::pair{rules.afterMac, "mac"}})
    if (on) {
      if (!names.empty()) names += ',';
      names += name;
    }
  return names;
}

std::string EditsTemplate(const NameTable& table, const CapitalisationRules& rules) {
  const std::string option = RulesOption(rules);
  std::string text =
      "# Edits for vorkel --apply FILE DIRECTORY: the lines that do not start with #.\n" +
      (option.empty() ? std::string("# Words as vorkel --list shows them without --rules (apply without it too).\n")
                      : "# Words as vorkel --list shows them with --rules " + option + " (apply with it too).\n") +
      "# Take the # off a line to delete its word, or change the line to\n"
      "#   merge N \"SPELLING\" M \"SPELLING\"    the uses of word N go to word M\n"
      "#   respell N \"SPELLING\" TEXT          Edit Name on word N with TEXT\n";
  std::vector<std::string> edits;
  std::size_t width = 0;
  for (std::int32_t p = 1; p <= table.Total(); ++p) {
    edits.push_back("delete " + std::to_string(p) + " " + QuotedSpelling(ListedSpelling(table, p)));
    width = std::max(width, Width(edits.back()));
  }
  for (std::int32_t p = 1; p <= table.Total(); ++p) {
    const std::string& edit = edits[static_cast<std::size_t>(p - 1)];
    const NameRecord word = table.Get(p);
    // With a widest edit of 20 columns, one of 17 gets 20 - 17 + 2 = 5 blanks. At least two always
    // remain, so the second # starts a part and still reads as a comment once the first is
    // removed.
    text += "# " + edit + std::string(width - Width(edit) + 2, ' ') + "# " + std::to_string(word.useCount) +
            (word.useCount == 1 ? " use" : " uses") + (IsRootWord(word) ? "; the root word, kept as it is\n" : "\n");
  }
  return text;
}

}  // namespace vorkel
