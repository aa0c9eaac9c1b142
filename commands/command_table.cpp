/*
 * Holds the commands and their options as two constant tables, with the help texts and the small
 * parsers the rows point to. A command line is served by looking up a row by name, letting an
 * option's apply function set its field in the CommandRequest, and then calling the command's run
 * function with that request. Which options a command takes is a set of flags joined by "|": 7 for
 * --list (1, 2 and 4), 25 for --apply (1, 8 and 16). The order of the rows matters, as the usage,
 * the help and the checks follow it.
 */
#include "commands/command_table.h"

#include "commands/apply_command.h"
#include "commands/check_command.h"
#include "commands/list_command.h"
#include "commands/suggest_command.h"
#include "commands/undo_command.h"
#include "commands/uses_command.h"
#include "platform/program_exit.h"

namespace vorkel {
namespace {

// The help texts are laid out by hand: the option two blanks in, its description six, with a line
// end after the last line so that the next block can follow directly. The exit statuses told here
// are what scripts rely on, so they must change together with RunCheck.
constexpr std::string_view kCheckHelp =
    "  --check DIRECTORY\n"
    "      Read the database and change nothing. One line for each problem (a header\n"
    "      count that does not match its file, partial records, links of NAME2.DAT\n"
    "      out of range, a name tree that does not reach every word exactly once from\n"
    "      name 1, no root word NAME at name 1, name numbers past the last word) and\n"
    "      each note (words not used, spellings given twice, words that differ only\n"
    "      in letter case, a tree not in the order a rebuild writes, records after\n"
    "      the counted ones), with its file and record number; then a summary line.\n"
    "      Exit status 0 without problems, 1 with problems, 2 when the files cannot\n"
    "      be read.\n";

// Tells --format and --edits as well, because their option rows carry no help of their own. The
// format names here must match those ParseFormat accepts.
constexpr std::string_view kListHelp =
    "  --list DIRECTORY\n"
    "      Print the words as the name list shows them (capitalisation rules and\n"
    "      VORKEL.DCT applied, in the list's order): a header line, then one line a\n"
    "      word with its number, use count and spelling, separated by tabs. Changes\n"
    "      nothing.\n"
    "  --format FORMAT\n"
    "      With --list: tsv (the default: plain tab-separated values, no quoting; a\n"
    "      spelling never holds a tab or a line break), csv (RFC 4180: a spelling\n"
    "      with a comma, a double quote or a blank at either end is quoted, lines end\n"
    "      in CR LF) or json (one array of objects with number, count, spelling and\n"
    "      name_number, the word's number in NAME2.DAT). All are UTF-8.\n"
    "  --list --edits DIRECTORY\n"
    "      Print every word as a commented line of a file of edits for --apply, such\n"
    "      as '# delete 17 \"Smyth\"   # 3 uses': take the # off a line, or change it\n"
    "      to a merge or a respelling, instead of typing numbers and spellings.\n";

// Describes the language of the file of edits, which --list --edits and --suggest also print, so a
// change of syntax touches those two texts and commands as well. --by-number and --dry-run are
// told here because their option rows leave the help empty and send the user to this command's
// help.
constexpr std::string_view kApplyHelp =
    "  --apply FILE DIRECTORY\n"
    "      Make the edits of FILE (UTF-8 text), by the name list's rules, and rebuild\n"
    "      the database as the screens do. Lines: 'delete N \"S\"', 'merge N \"S\" M \"T\"'\n"
    "      (the references of N go to M), 'respell N \"S\" TEXT'. N and M are the\n"
    "      numbers --list prints, each followed by the spelling --list shows for it, in\n"
    "      double quotes (a double quote inside written twice); TEXT may be quoted so.\n"
    "      Blank lines are skipped; outside double quotes, a # at the start of a line\n"
    "      or after a blank begins a comment.\n"
    "      Every line is checked first: a spelling that is not that of the word at its\n"
    "      number, or any other fault, refuses the whole file, names each faulty line\n"
    "      and changes nothing.\n"
    "  --by-number\n"
    "      With --apply: take numbers without their spellings too. Unsafe: once the\n"
    "      database, VORKEL.DCT or the rules change, a number names another word.\n"
    "  --dry-run\n"
    "      With --apply: check everything --apply checks, then print what each line\n"
    "      would do, how many more words the rebuild would drop as unused and how many\n"
    "      references would change, in place of the rebuild. Writes nothing, not even\n"
    "      the lock file; exit status 0 when --apply would go on, 1 when it refuses.\n";

// --undo takes no options: its row leaves the flags at 0, so there is nothing further to tell
// here.
constexpr std::string_view kUndoHelp =
    "  --undo DIRECTORY\n"
    "      Exchange the previous generation with the current one: each .OLD file\n"
    "      becomes the .DAT file and each .DAT file the .OLD file, all three or none.\n"
    "      Files the undo record VORKEL.UND names (those the last rebuild or undo set\n"
    "      aside and put in place) are given back whatever problems --check sees in\n"
    "      them (one line says how many), and VORKEL.DCT as it was with them. Other\n"
    "      .OLD files are refused, changing nothing, when they have problems by\n"
    "      --check; so is a missing one. Running it again redoes.\n";

// The output is meant to be fed to --apply, so what is said here of merge lines and of "#" has to
// agree with kApplyHelp. --rules is only touched on by "Loads as --list does", since kRulesHelp
// describes it for the four commands that take it.
constexpr std::string_view kSuggestHelp =
    "  --suggest DIRECTORY\n"
    "      Print a file of edits for --apply with the merges of words that look like\n"
    "      one name written two ways, in groups, strongest evidence first: spelled\n"
    "      exactly alike, alike but for letter case, blanks or punctuation, one edit\n"
    "      apart (words of 4 or more letters; an edit is a letter inserted, dropped,\n"
    "      changed, or two neighbours swapped), two edits apart (8 or more), and\n"
    "      alike in sound (American Soundex or Daitch-Mokotoff) and at most two edits\n"
    "      apart. Each group has a comment line with its reason, spellings and use\n"
    "      counts, then one merge a word into the group's most used word. Merges of\n"
    "      words spelled exactly alike are edits as written; every other merge is\n"
    "      commented out: take the # off to make it. The root word and unused words\n"
    "      are never merged into. Loads as --list does; changes nothing.\n";

// The numbers depend on the rules in force, as they are places in the printed list: a number read
// from a --list run with other --rules may name another word. That is why the text asks for the
// same --rules.
constexpr std::string_view kUsesHelp =
    "  --uses DIRECTORY NUMBER...\n"
    "      For each word, given by the number --list prints for it (with the same\n"
    "      --rules), print who uses it: a line with the word, its number in NAME2.DAT\n"
    "      and its use count, then one line for each individual and marriage that\n"
    "      refers to it, with the file, the entry number, the columns that hold the\n"
    "      word and every word of that record in column order. Records with the D\n"
    "      mark are left out, as the count leaves them out. Changes nothing.\n";

// Stands apart from the commands' texts because four of them take --rules. The rule names appear
// here, in ParseRules, in its message and in the option row's value text; a new rule has to be
// added to all of these.
constexpr std::string_view kRulesHelp =
    "  --rules RULES\n"
    "      With --list, --apply, --suggest and --uses: capitalisation rules to switch\n"
    "      on, separated by commas: first (the first character of a word of three or\n"
    "      more characters, when a letter, becomes a capital), mc (the letter after\n"
    "      Mc), mac (the letter after Mac). Without it all are off, as in the rules\n"
    "      menu.\n";

// The commands, in the order of the usage and the help.
constexpr CommandRow kCommands[] = {
    {.name = "--check",
     .usage = "--check DIRECTORY",
     .help = kCheckHelp,
     .opening = DirectoryOpening::kAsItStands,
     .failedStatus = kCheckUnreadable,
     .run = RunCheck},
    {.name = "--list",
     .usage = "--list [--rules RULES] [--format FORMAT] DIRECTORY\n"
              "--list --edits [--rules RULES] DIRECTORY",
     .help = kListHelp,
     .options = kRulesOption | kFormatOption | kEditsOption,
     .optionConflict = ListOptionConflict,
     .opening = DirectoryOpening::kSettled,
     .failedStatus = kExitFatal,
     .run = RunList},
    {.name = "--apply",
     .value = "the file of edits",
     .valueField = &CommandRequest::editFile,
     .usage = "--apply FILE [--rules RULES] [--by-number] [--dry-run] DIRECTORY",
     .help = kApplyHelp,
     .options = kRulesOption | kDryRunOption | kByNumberOption,
     .opening = DirectoryOpening::kToWrite,
     .failedStatus = kExitFatal,
     .run = RunApply},
    {.name = "--undo",
     .usage = "--undo DIRECTORY",
     .help = kUndoHelp,
     .opening = DirectoryOpening::kToWrite,
     .failedStatus = kExitFatal,
     .run = RunUndo},
    {.name = "--suggest",
     .usage = "--suggest [--rules RULES] DIRECTORY",
     .help = kSuggestHelp,
     .options = kRulesOption,
     .opening = DirectoryOpening::kSettled,
     .failedStatus = kExitFatal,
     .run = RunSuggest},
    {.name = "--uses",
     .operandsField = &CommandRequest::words,
     .checkOperands = CheckUsesOperands,
     .usage = "--uses [--rules RULES] DIRECTORY NUMBER...",
     .help = kUsesHelp,
     .options = kRulesOption,
     .opening = DirectoryOpening::kSettled,
     .failedStatus = kExitFatal,
     .run = RunUses},
};

// Switches on the rules named in a list separated by commas, and answers an empty string when each
// name was known. For "first,mac" the first turn takes "first" up to the comma at 5 and moves
// start to 6; the second finds no comma, takes "mac" and returns. Rules are only ever switched on,
// so a repeated name changes nothing. An unknown name stops the walk with the rules before it
// already set, so the request must not be used after an error.
std::string ParseRules(CommandRequest& request, std::string_view value) {
  CapitalisationRules& rules = request.rules;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    // Names are compared as they stand, without trimming or folding case: "first, mc" fails on "
    // mc" and "First" is unknown.
    const std::string_view rule = value.substr(start, comma == std::string_view::npos ? value.npos : comma - start);
    if (rule == "first")
      rules.first = true;
    else if (rule == "mc")
      rules.afterMc = true;
    else if (rule == "mac")
      rules.afterMac = true;
    else
      return "unknown capitalisation rule '" + std::string(rule) + "' (the rules are first, mc and mac)";
    // This test comes after the name was judged, so the last name is checked too. In "first,"
    // start becomes 6, the length of the value, where substr still gives an empty name, and that
    // is refused as unknown; an empty value is refused in the same way.
    if (comma == std::string_view::npos) return {};
    start = comma + 1;
  }
}

// Takes exactly one of the three names, in lower case. With another value the request keeps the
// format it had, and the answer is the message for the user.
std::string ParseFormat(CommandRequest& request, std::string_view value) {
  if (value == "tsv")
    request.format = ListFormat::kTsv;
  else if (value == "csv")
    request.format = ListFormat::kCsv;
  else if (value == "json")
    request.format = ListFormat::kJson;
  else
    return "unknown list format '" + std::string(value) + "' (the formats are tsv, csv and json)";
  // Empty means that the value was accepted, as for every apply function of the option table.
  return {};
}

// The options only commands take, in the order the command line's checks judge them:
// of two given with a command that takes neither, the first is named.
constexpr CommandOptionRow kCommandOptions[] = {
    {.name = "--rules",
     .flag = kRulesOption,
     .value = "the rules to switch on (first, mc, mac)",
     .help = kRulesHelp,
     .apply = ParseRules},
    {.name = "--format", .flag = kFormatOption, .value = "the format of the list (tsv, csv or json)", .apply = ParseFormat},
    {.name = "--edits",
     .flag = kEditsOption,
     .pointsToCommandHelp = true,
     .apply = [](CommandRequest& request, std::string_view) {
       // An option without a value: the second parameter is there only because the rows share one
       // function type, and it is ignored. Giving the option twice has the same effect as once.
       request.editsTemplate = true;
       return std::string();
     }},
    {.name = "--dry-run",
     .flag = kDryRunOption,
     .pointsToCommandHelp = true,
     .apply = [](CommandRequest& request, std::string_view) {
       // Only notes the wish; it is for the command's run function to read the field and hold back
       // the rebuild.
       request.dryRun = true;
       return std::string();
     }},
    {.name = "--by-number",
     .flag = kByNumberOption,
     .pointsToCommandHelp = true,
     .apply = [](CommandRequest& request, std::string_view) {
       // Sets the request's field and cannot fail, so the message is always empty.
       request.byNumber = true;
       return std::string();
     }},
};

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it,
// or pointers to its rows, without copying.
std::span<const CommandRow> Commands() { return kCommands; }

// Kept apart from the commands, so a name is looked up in the table of its kind: "--rules" is
// found here and not among the commands.
std::span<const CommandOptionRow> CommandOptions() { return kCommandOptions; }

// Compares whole names, so an abbreviation such as "--app" gives null, as does an empty name. A
// plain walk is enough for a table this short.
const CommandRow* FindCommand(std::string_view name) {
  for (const CommandRow& command : kCommands)
    if (command.name == name) return &command;
  // Null is an ordinary answer, meaning that the word is not a command; callers must test for it
  // before using the row.
  return nullptr;
}

// Finds only the options listed in kCommandOptions. The name must come without a value attached:
// "--format=csv" equals no row and gives null.
const CommandOptionRow* FindCommandOption(std::string_view name) {
  for (const CommandOptionRow& option : kCommandOptions)
    if (option.name == name) return &option;
  // As with FindCommand, null says that the name is not in this table, not that it is wrong:
  // "--list" gives null here, being a command.
  return nullptr;
}

}  // namespace vorkel
