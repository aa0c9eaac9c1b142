#include "driver/program_options.h"

#include <optional>
#include <vector>

#include "platform/program_exit.h"

namespace vorkel {
namespace {

constexpr std::string_view kIntroduction =
    "Usage: vorkel [OPTION]... [DIRECTORY]\n"
    "       vorkel --check DIRECTORY\n"
    "       vorkel --list [--rules RULES] [--format FORMAT] DIRECTORY\n"
    "       vorkel --list --edits [--rules RULES] DIRECTORY\n"
    "       vorkel --apply FILE [--rules RULES] [--by-number] [--dry-run] DIRECTORY\n"
    "       vorkel --undo DIRECTORY\n"
    "       vorkel --suggest [--rules RULES] DIRECTORY\n"
    "Clean up the name dictionary of a version-2 Personal Ancestral File database\n"
    "(a directory holding NAME2.DAT, INDIV2.DAT and MARR2.DAT).\n"
    "\n"
    "Without a command the program runs its screens:\n"
    "  DIRECTORY     the database directory; without it the program offers the\n"
    "                directories used recently and lets you type one\n"
    "  --no-mouse    do not use the mouse; every screen works from the keyboard\n"
    "  --quiet       no sounds (the program otherwise rings the terminal bell)\n"
    "  --help        show this help and exit (after a command: that command's help)\n"
    "  --version     show the version and exit\n"
    "\n"
    "The program needs a terminal of at least 80 x 25. The database files are only\n"
    "replaced at the end of a completed rebuild; the previous ones are kept as .OLD.\n"
    "\n"
    "Commands, which need no terminal and write to standard output and error:\n";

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

constexpr std::string_view kListHelp =
    "  --list DIRECTORY\n"
    "      Print the words as the name list shows them (capitalisation rules and\n"
    "      VORKEL.DCT applied, in the list's order): a header line, then one line a\n"
    "      word with its number, use count and spelling, separated by tabs. Changes\n"
    "      nothing.\n";

constexpr std::string_view kFormatHelp =
    "  --format FORMAT\n"
    "      With --list: tsv (the default: plain tab-separated values, no quoting; a\n"
    "      spelling never holds a tab or a line break), csv (RFC 4180: a spelling\n"
    "      with a comma, a double quote or a blank at either end is quoted, lines end\n"
    "      in CR LF) or json (one array of objects with number, count, spelling and\n"
    "      name_number, the word's number in NAME2.DAT). All are UTF-8.\n";

constexpr std::string_view kEditsHelp =
    "  --list --edits DIRECTORY\n"
    "      Print every word as a commented line of a file of edits for --apply, such\n"
    "      as '# delete 17 \"Smyth\"   # 3 uses': take the # off a line, or change it\n"
    "      to a merge or a respelling, instead of typing numbers and spellings.\n";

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

constexpr std::string_view kRulesHelp =
    "  --rules RULES\n"
    "      With --list, --apply and --suggest: capitalisation rules to switch on, separated by\n"
    "      commas: first (the first character of a word of three or more characters,\n"
    "      when a letter, becomes a capital), mc (the letter after Mc), mac (the\n"
    "      letter after Mac). Without it all are off, as in the rules menu.\n";

constexpr std::string_view kUndoHelp =
    "  --undo DIRECTORY\n"
    "      Exchange the previous generation with the current one: each .OLD file\n"
    "      becomes the .DAT file and each .DAT file the .OLD file, all three or none.\n"
    "      Files the undo record VORKEL.UND names (those the last rebuild or undo set\n"
    "      aside and put in place) are given back whatever problems --check sees in\n"
    "      them (one line says how many), and VORKEL.DCT as it was with them. Other\n"
    "      .OLD files are refused, changing nothing, when they have problems by\n"
    "      --check; so is a missing one. Running it again redoes.\n";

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

constexpr std::string_view kClosing =
    "\n"
    "--apply and --undo lock the database directory while they run, as the screens\n"
    "do, and finish or undo an interrupted replacement of the files first. They end\n"
    "with what was done on standard output; --apply draws its progress on standard\n"
    "error when that is a terminal, unless --quiet is given.\n"
    "Exit status: 0 when the run or command ends normally, 1 after a fatal error or\n"
    "a refusal, 2 for wrong use (and see --check), 3 without a usable terminal,\n"
    "128 + N when ended by signal N. See vorkel(1).\n";

struct Parser;

struct OptionSpec {
  std::string_view name;
  // What the option's value is, for a message when it is missing; empty for an option
  // without a value.
  std::string_view value;
  void (*apply)(Parser& parser, std::string_view value);
  bool TakesValue() const { return !value.empty(); }
};

struct Parser {
  ProgramRequest request;
  std::optional<std::string> commandName;  // the command given, for refusing a second one
  bool help = false;
  bool rulesGiven = false;
  bool formatGiven = false;

  void Fail(std::string message) {
    if (request.error.empty()) request.error = std::move(message);
  }
  void SetCommand(std::string_view name, Command command) {
    if (commandName) {
      Fail("only one of --check, --list, --apply, --undo and --suggest can be given");
      return;
    }
    commandName = std::string(name);
    request.command.command = command;
  }
};

void ParseRules(Parser& parser, std::string_view value) {
  parser.rulesGiven = true;
  CapitalisationRules& rules = parser.request.command.rules;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value.find(',', start);
    const std::string_view rule = value.substr(start, comma == std::string_view::npos ? value.npos : comma - start);
    if (rule == "first")
      rules.first = true;
    else if (rule == "mc")
      rules.afterMc = true;
    else if (rule == "mac")
      rules.afterMac = true;
    else
      return parser.Fail("unknown capitalisation rule '" + std::string(rule) + "' (the rules are first, mc and mac)");
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

void ParseFormat(Parser& parser, std::string_view value) {
  parser.formatGiven = true;
  ListFormat& format = parser.request.command.format;
  if (value == "tsv")
    format = ListFormat::kTsv;
  else if (value == "csv")
    format = ListFormat::kCsv;
  else if (value == "json")
    format = ListFormat::kJson;
  else
    parser.Fail("unknown list format '" + std::string(value) + "' (the formats are tsv, csv and json)");
}

constexpr OptionSpec kOptions[] = {
    {"--help", "", [](Parser& p, std::string_view) { p.help = true; }},
    {"--version", "", [](Parser& p, std::string_view) { p.request.action = ProgramRequest::Action::kVersion; }},
    {"--no-mouse", "", [](Parser& p, std::string_view) { p.request.mouse = false; }},
    {"--quiet", "", [](Parser& p, std::string_view) { p.request.quiet = true; }},
    {"--check", "", [](Parser& p, std::string_view) { p.SetCommand("--check", Command::kCheck); }},
    {"--list", "", [](Parser& p, std::string_view) { p.SetCommand("--list", Command::kList); }},
    {"--undo", "", [](Parser& p, std::string_view) { p.SetCommand("--undo", Command::kUndo); }},
    {"--suggest", "", [](Parser& p, std::string_view) { p.SetCommand("--suggest", Command::kSuggest); }},
    {"--apply", "the file of edits",
     [](Parser& p, std::string_view file) {
       p.SetCommand("--apply", Command::kApply);
       p.request.command.editFile = std::string(file);
     }},
    {"--rules", "the rules to switch on (first, mc, mac)", ParseRules},
    {"--format", "the format of the list (tsv, csv or json)", ParseFormat},
    {"--edits", "", [](Parser& p, std::string_view) { p.request.command.editsTemplate = true; }},
    {"--by-number", "", [](Parser& p, std::string_view) { p.request.command.byNumber = true; }},
    {"--dry-run", "", [](Parser& p, std::string_view) { p.request.command.dryRun = true; }},
};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

ProgramRequest ParseProgramOptions(std::span<const std::string_view> arguments) {
  Parser parser;
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = FindOption(name);
    if (!option) {
      parser.Fail("unknown option '" + std::string(arg) + "'; try 'vorkel --help'");
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (!option->TakesValue()) {
        parser.Fail(std::string(name) + " takes no value; try 'vorkel --help'");
        continue;
      }
      value = arg.substr(equals + 1);
    } else if (option->TakesValue()) {
      // "vorkel --apply --help" asks for the help of --apply (a file of that name can
      // still be given as --apply=--help or ./--help).
      if (i + 1 < arguments.size() && arguments[i + 1] == "--help") {
        if (option->name == "--apply") parser.SetCommand("--apply", Command::kApply);
        parser.help = true;
        ++i;
        continue;
      }
      if (i + 1 >= arguments.size()) {
        parser.Fail(std::string(name) + " needs " + std::string(option->value) + "; try 'vorkel --help'");
        continue;
      }
      value = arguments[++i];
    }
    option->apply(parser, value);
  }

  ProgramRequest& request = parser.request;
  if (parser.help) {
    request.action = ProgramRequest::Action::kHelp;
    request.helpTopic = parser.commandName.value_or("");
    return request;
  }
  if (request.action == ProgramRequest::Action::kVersion && request.error.empty()) return request;
  if (request.error.empty()) {
    if (parser.rulesGiven && (!parser.commandName || (*parser.commandName != "--list" &&
                                                      *parser.commandName != "--apply" &&
                                                      *parser.commandName != "--suggest")))
      parser.Fail("--rules goes with --list, --apply or --suggest; try 'vorkel --help'");
    else if (parser.formatGiven && parser.commandName != "--list")
      parser.Fail("--format goes with --list; try 'vorkel --help'");
    else if (parser.formatGiven && request.command.editsTemplate)
      parser.Fail("--format does not go with --edits, which writes a file of edits; try 'vorkel --list --help'");
    else if (request.command.editsTemplate && parser.commandName.value_or("") != "--list")
      parser.Fail("--edits goes with --list; try 'vorkel --list --help'");
    else if ((request.command.byNumber || request.command.dryRun) && parser.commandName.value_or("") != "--apply")
      parser.Fail(std::string(request.command.dryRun ? "--dry-run" : "--by-number") +
                  " goes with --apply; try 'vorkel --apply --help'");
    else if (operands.size() > 1)
      parser.Fail("only one database directory can be given; try 'vorkel --help'");
    else if (parser.commandName && (operands.empty() || operands.front().empty()))
      parser.Fail(*parser.commandName + " needs the database directory; try 'vorkel " + *parser.commandName +
                  " --help'");
    else if (parser.commandName && request.command.command == Command::kApply &&
             request.command.editFile.empty())
      parser.Fail("--apply needs the file of edits; try 'vorkel --apply --help'");
  }
  if (!request.error.empty()) {
    request.action = ProgramRequest::Action::kWrongUse;
    return request;
  }
  if (!operands.empty()) request.directory = std::string(operands.front());
  if (parser.commandName) {
    request.action = ProgramRequest::Action::kCommand;
    request.command.directory = request.directory;
    request.command.quiet = request.quiet;
  }
  return request;
}

std::string HelpText(std::string_view topic) {
  if (topic == "--check") return std::string(kCheckHelp);
  if (topic == "--list")
    return std::string(kListHelp) + std::string(kFormatHelp) + std::string(kEditsHelp) + std::string(kRulesHelp);
  if (topic == "--apply") return std::string(kApplyHelp) + std::string(kRulesHelp);
  if (topic == "--undo") return std::string(kUndoHelp);
  if (topic == "--suggest") return std::string(kSuggestHelp) + std::string(kRulesHelp);
  return std::string(kIntroduction) + std::string(kCheckHelp) + std::string(kListHelp) + std::string(kFormatHelp) +
         std::string(kEditsHelp) + std::string(kApplyHelp) + std::string(kRulesHelp) + std::string(kUndoHelp) +
         std::string(kSuggestHelp) + std::string(kClosing);
}

std::optional<int> RunWithoutTerminal(const ProgramRequest& request, FileSystem& fs, CommandStreams& streams) {
  switch (request.action) {
    case ProgramRequest::Action::kHelp:
      streams.out << HelpText(request.helpTopic);
      return kExitOk;
    case ProgramRequest::Action::kVersion:
      streams.out << "vorkel (Brindlecart) " << VORKEL_VERSION << '\n';
      return kExitOk;
    case ProgramRequest::Action::kWrongUse:
      streams.err << "vorkel: " << request.error << '\n';
      return kExitUsage;
    case ProgramRequest::Action::kCommand:
      return RunCommand(request.command, fs, streams);
    case ProgramRequest::Action::kRun:
      break;
  }
  return std::nullopt;
}

}  // namespace vorkel
