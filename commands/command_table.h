#pragma once
// The table of the commands that work without the screens, and of the options only
// commands take. The command line's parser and its help read them and nothing else: a
// new command is one row of kCommands and the file of its run function.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "commands/directory_opening.h"
#include "platform/file_system.h"

namespace vorkel {

// The options of the commands, as flags: those a command takes, those a command line
// gives.
enum CommandOption : unsigned {
  kRulesOption = 1u << 0,
  kFormatOption = 1u << 1,
  kEditsOption = 1u << 2,
  kDryRunOption = 1u << 3,
  kByNumberOption = 1u << 4,
};

struct CommandRow {
  std::string_view name = {};  // as given on the command line: "--apply"
  // A command with a value ("--apply FILE"): what the value is, for the message when it
  // is missing, and the field of the request that holds it. Empty and null otherwise.
  std::string_view value = {};
  std::string CommandRequest::*valueField = nullptr;
  // A command that takes operands after the directory ("--uses DIRECTORY NUMBER..."):
  // the field of the request that holds them, and its check of them (what is wrong, or
  // empty). Null for a command that takes the directory alone.
  std::vector<std::string> CommandRequest::*operandsField = nullptr;
  std::string (*checkOperands)(std::span<const std::string_view> operands) = nullptr;
  // Its lines of the usage, each as it follows "vorkel ", separated by line ends.
  std::string_view usage = {};
  // Its part of the help, which tells the options that only it takes as well.
  std::string_view help = {};
  unsigned options = 0;  // the CommandOption flags of the options it takes
  // Its rule for options given together (`given`, CommandOption flags), judged before
  // any other of the options given: what is wrong, or empty. Null when it has none.
  std::string_view (*optionConflict)(unsigned given) = nullptr;
  DirectoryOpening opening = DirectoryOpening::kAsItStands;
  // Its exit status when it fails for want of memory.
  int failedStatus = 1;
  // Runs the command on `directory` (ending in "/"), opened as `opening` says.
  int (*run)(const CommandRequest& request, FileSystem& fs, const std::string& directory,
             CommandStreams& streams) = nullptr;
};

struct CommandOptionRow {
  std::string_view name = {};  // "--rules"
  CommandOption flag = {};
  // What its value is, for the message when it is missing; empty for an option without
  // a value.
  std::string_view value = {};
  // The help of an option that several commands take, told once in the whole help
  // after the last of them; empty for one that its command's help tells.
  std::string_view help = {};
  // For an option that one command takes: given without it, the message sends to that
  // command's help ("try 'vorkel --list --help'"), not to the whole help.
  bool pointsToCommandHelp = false;
  // Sets the request's field from the value: empty, or what is wrong with the value.
  std::string (*apply)(CommandRequest& request, std::string_view value) = nullptr;
};

// In the order the usage and the help show them.
std::span<const CommandRow> Commands();
// In the order the command line's checks judge them.
std::span<const CommandOptionRow> CommandOptions();

// The row of the command or the option of that name, or null.
const CommandRow* FindCommand(std::string_view name);
const CommandOptionRow* FindCommandOption(std::string_view name);

}  // namespace vorkel
