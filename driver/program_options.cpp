/*
 * Turns the argument list into a ProgramRequest and carries out the requests that need no screens.
 * ParseProgramOptions looks each option up in the program's own table and those of the commands,
 * and applies it to a Parser, which gathers the request, the command, the flags of the options
 * given and the first error. Checks on the options taken together wait until the loop is done, so
 * they do not depend on the order of the arguments. RunWithoutTerminal acts on the finished
 * request, and HelpText builds its text from the same command tables that parsing uses.
 */
#include "driver/program_options.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "commands/command_table.h"
#include "platform/program_exit.h"

namespace vorkel {
namespace {

// The help begins with the usage: the program's line, then each command's lines.
constexpr std::string_view kUsage = "Usage: vorkel [OPTION]... [DIRECTORY]\n";
// Seven spaces, the width of "Usage: ", so that the commands' lines stand under the program's
// line.
constexpr std::string_view kUsageIndent = "       vorkel ";

constexpr std::string_view kIntroduction =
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

constexpr std::string_view kClosing =
    "\n"
    "--apply and --undo lock the database directory while they run, as the screens\n"
    "do, and finish or undo an interrupted replacement of the files first. They end\n"
    "with what was done on standard output; --apply draws its progress on standard\n"
    "error when that is a terminal, unless --quiet is given.\n"
    "Exit status: 0 when the run or command ends normally, 1 after a fatal error or\n"
    "a refusal, 2 for wrong use (and see --check), 3 without a usable terminal,\n"
    "128 + N when ended by signal N. See vorkel(1).\n";

// The names of the commands, "--check, --list and --undo" (`last` joining the last
// two); only of those that take the options `only` when that is not 0.
std::string CommandNames(std::string_view last, unsigned only = 0) {
  // With `only` at 0 the mask test holds for every command, so all are listed; otherwise a command
  // must have all the bits of `only`.
  std::vector<std::string_view> names;
  for (const CommandRow& command : Commands())
    if ((command.options & only) == only) names.push_back(command.name);
  std::string text;
  for (std::size_t n = 0; n < names.size(); ++n) {
    // The joining word goes before the last name and a comma before those between: for three names
    // n = 1 adds ", " and n = 2 adds " and "; for two names n = 1 is already the last.
    if (n > 0) text += n + 1 == names.size() ? " " + std::string(last) + " " : std::string(", ");
    text += names[n];
  }
  return text;
}

// What the loop over the arguments gathers. `request` becomes the result; the other fields are
// working state that the caller does not get back.
struct Parser {
  ProgramRequest request;
  const CommandRow* command = nullptr;  // the command given, for refusing a second one
  unsigned given = 0;                    // the CommandOption flags of the options given
  bool help = false;

  // Keeps the first error. Parsing goes on after it, so that a later --help is still seen, and
  // later messages must not replace the one to be reported.
  void Fail(std::string message) {
    if (request.error.empty()) request.error = std::move(message);
  }
  void SetCommand(const CommandRow& row) {
    // Giving the same command twice is refused as well, since only the presence of an earlier one
    // is tested.
    if (command) {
      Fail("only one of " + CommandNames("and") + " can be given");
      return;
    }
    command = &row;
    request.command.command = &row;
  }
};

// The options of the program itself, none with a value; the commands and their options
// come from commands/command_table.h.
struct ProgramOption {
  std::string_view name;
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*apply)(Parser& parser);
};

constexpr ProgramOption kProgramOptions[] = {
    {"--help", [](Parser& p) { p.help = true; }},
    {"--version", [](Parser& p) { p.request.action = ProgramRequest::Action::kVersion; }},
    {"--no-mouse", [](Parser& p) { p.request.mouse = false; }},
    {"--quiet", [](Parser& p) { p.request.quiet = true; }},
};

// An option of the command line, from whichever table has it.
struct FoundOption {
  const ProgramOption* program = nullptr;
  const CommandRow* command = nullptr;
  const CommandOptionRow* commandOption = nullptr;

  explicit operator bool() const { return program || command || commandOption; }
  // What its value is, for a message when it is missing; empty for one without a value.
  std::string_view Value() const {
    // A program option has neither pointer set, so its text is empty and "--quiet=x" is refused as
    // taking no value.
    return command ? command->value : commandOption ? commandOption->value : std::string_view();
  }
  bool TakesValue() const { return !Value().empty(); }
};

FoundOption FindOption(std::string_view name) {
  FoundOption found;
  for (const ProgramOption& option : kProgramOptions)
    if (option.name == name) found.program = &option;
  found.command = FindCommand(name);
  found.commandOption = FindCommandOption(name);
  return found;
}

// `option` must have been found: the last part uses commandOption without a test. `value` is empty
// for an option that takes none.
void ApplyOption(Parser& parser, const FoundOption& option, std::string_view value) {
  if (option.program) return option.program->apply(parser);
  if (option.command) {
    parser.SetCommand(*option.command);
    // Stored even when SetCommand has just refused a second command; the error set there keeps the
    // request from being run.
    if (option.command->valueField) parser.request.command.*(option.command->valueField) = std::string(value);
    return;
  }
  parser.given |= option.commandOption->flag;
  if (std::string error = option.commandOption->apply(parser.request.command, value); !error.empty())
    parser.Fail(std::move(error));
}

// What is wrong with the options given together and the operands, once each option was
// right on its own; empty when nothing is.
std::string WrongCombination(const Parser& parser, const std::vector<std::string_view>& operands) {
  // The first check that fails returns, so their order decides which message the user sees. Later
  // checks also rely on earlier ones: subspan(1) below needs the directory to be present.
  const CommandRow* command = parser.command;
  if (command && command->optionConflict)
    if (const std::string_view conflict = command->optionConflict(parser.given); !conflict.empty())
      return std::string(conflict);
  for (const CommandOptionRow& option : CommandOptions()) {
    // Passes over options not given and those the command takes. Without a command, a command
    // option that was given is reported here with the commands that take it.
    if (!(parser.given & option.flag) || (command && (command->options & option.flag))) continue;
    const std::string takers = CommandNames("or", option.flag);
    return std::string(option.name) + " goes with " + takers + "; try 'vorkel " +
           (option.pointsToCommandHelp ? takers + " " : std::string()) + "--help'";
  }
  if (operands.size() > 1 && !(command && command->operandsField))
    return "only one database directory can be given; try 'vorkel --help'";
  // The remaining checks concern commands; the interactive run may go without a directory.
  if (!command) return {};
  const std::string name(command->name);
  if (operands.empty() || operands.front().empty())
    return name + " needs the database directory; try 'vorkel " + name + " --help'";
  // The first operand is the directory, so the command checks only those after it; with the
  // directory alone it gets an empty span.
  if (command->operandsField)
    if (std::string wrong = command->checkOperands(std::span(operands).subspan(1)); !wrong.empty()) return wrong;
  // Catches an empty value, as from "--apply=", which the loop over the arguments lets through.
  if (command->valueField && (parser.request.command.*(command->valueField)).empty())
    return name + " needs " + std::string(command->value) + "; try 'vorkel " + name + " --help'";
  return {};
}

// A command's part of the help: its own, then that of each option it takes that has a
// help of its own. In the whole help (`whole`), such an option is told once, after the
// last command that takes it.
std::string CommandHelp(std::span<const CommandRow> commands, std::size_t c, bool whole) {
  std::string text(commands[c].help);
  for (const CommandOptionRow& option : CommandOptions()) {
    if (option.help.empty() || !(commands[c].options & option.flag)) continue;
    // Only the whole help looks ahead: if commands 0 and 2 take the option, command 0 finds it at
    // later = 2 and leaves it out, and command 2 prints it. For a single command the loop does not
    // run, so nothing is left out.
    bool toldLater = false;
    for (std::size_t later = c + 1; whole && later < commands.size(); ++later)
      toldLater = toldLater || (commands[later].options & option.flag);
    if (!toldLater) text += option.help;
  }
  return text;
}

}  // namespace

ProgramRequest ParseProgramOptions(std::span<const std::string_view> arguments) {
  Parser parser;
  std::vector<std::string_view> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    // A lone "-" and an empty argument count as operands, and so does everything after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Splits at the first '=': "--apply=a=b" gives the name "--apply" and the value "a=b". Without
    // one, substr(0, npos) is the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const FoundOption option = FindOption(name);
    if (!option) {
      parser.Fail("unknown option '" + std::string(arg) + "'; try 'vorkel --help'");
      continue;
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (!option.TakesValue()) {
        parser.Fail(std::string(name) + " takes no value; try 'vorkel --help'");
        continue;
      }
      value = arg.substr(equals + 1);
    } else if (option.TakesValue()) {
      // "vorkel --apply --help" asks for the help of --apply (a file of that name can
      // still be given as --apply=--help or ./--help).
      if (i + 1 < arguments.size() && arguments[i + 1] == "--help") {
        // Makes the command the help topic. After any other option with a value, the topic is the
        // command given elsewhere on the line, or the whole help.
        if (option.command) parser.SetCommand(*option.command);
        parser.help = true;
        ++i;
        continue;
      }
      if (i + 1 >= arguments.size()) {
        parser.Fail(std::string(name) + " needs " + std::string(option.Value()) + "; try 'vorkel --help'");
        continue;
      }
      // Taken whatever it looks like: in "--apply --quiet" the text "--quiet" is the value and not
      // an option.
      value = arguments[++i];
    }
    ApplyOption(parser, option, value);
  }

  ProgramRequest& request = parser.request;
  // Help wins over everything else, errors and --version included.
  if (parser.help) {
    request.action = ProgramRequest::Action::kHelp;
    request.helpTopic = parser.command ? std::string(parser.command->name) : std::string();
    return request;
  }
  // Returns before the combination check, so "--version a b" still prints the version; an error
  // from the loop comes first.
  if (request.action == ProgramRequest::Action::kVersion && request.error.empty()) return request;
  if (request.error.empty())
    if (std::string wrong = WrongCombination(parser, operands); !wrong.empty()) parser.Fail(std::move(wrong));
  if (!request.error.empty()) {
    request.action = ProgramRequest::Action::kWrongUse;
    return request;
  }
  if (!operands.empty()) request.directory = std::string(operands.front());
  // Filled in only after the loop, as the directory and --quiet may stand before or after the
  // command.
  if (parser.command) {
    request.action = ProgramRequest::Action::kCommand;
    request.command.directory = request.directory;
    if (parser.command->operandsField && !operands.empty())
      (request.command.*(parser.command->operandsField)).assign(operands.begin() + 1, operands.end());
    request.command.quiet = request.quiet;
  }
  return request;
}

std::string HelpText(std::string_view topic) {
  const std::span<const CommandRow> commands = Commands();
  // A topic that matches no command falls through to the whole help.
  for (std::size_t c = 0; c < commands.size(); ++c)
    if (commands[c].name == topic) return CommandHelp(commands, c, false);
  std::string text(kUsage);
  for (const CommandRow& command : commands)
    for (std::size_t start = 0; start < command.usage.size();) {
      // The last line has no '\n', so npos is cut to the size. For "ab\ncd", end is 2 and then 5,
      // and start = 6 ends the loop; a final '\n' adds no blank line.
      const std::size_t end = std::min(command.usage.find('\n', start), command.usage.size());
      text += std::string(kUsageIndent) + std::string(command.usage.substr(start, end - start)) + '\n';
      start = end + 1;
    }
  text += kIntroduction;
  for (std::size_t c = 0; c < commands.size(); ++c) text += CommandHelp(commands, c, true);
  return text + std::string(kClosing);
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
      // The program's name is put in front here, so the messages made while parsing leave it out.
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
