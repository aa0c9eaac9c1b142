#pragma once
// The program's command line: the interactive run with its options, or one of the
// commands that work without the screens. Parsed through one table of options.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/commands.h"
#include "platform/file_system.h"

namespace vorkel {

struct ProgramRequest {
  enum class Action {
    kRun,      // the interactive run, on `directory` when one is given
    kCommand,  // `command`
    kHelp,     // print HelpText(helpTopic)
    kVersion,
    kWrongUse,  // print `error` (one line) and end with the usage status
  };
  Action action = Action::kRun;
  bool mouse = true;
  bool quiet = false;
  std::string directory;
  CommandRequest command;
  // The command whose help was asked for ("--check", ...), or empty for the whole help.
  std::string helpTopic;
  std::string error;
};

// The arguments after the program's name.
ProgramRequest ParseProgramOptions(std::span<const std::string_view> arguments);

// The help: the whole of it, or one command's part (topic "--check", "--list",
// "--apply", "--undo" or "--uses").
std::string HelpText(std::string_view topic = {});

// Everything but the interactive run: the help and the version on `out`, a wrong use
// as one line on `err`, a command. Answers the exit status; nullopt for the
// interactive run, which needs the terminal.
std::optional<int> RunWithoutTerminal(const ProgramRequest& request, FileSystem& fs, CommandStreams& streams);

}  // namespace vorkel
