#pragma once
// The commands that work on a database without the screens, one row each in
// commands/command_table.h. They write to standard output and standard error only, so
// they work in scripts and pipes, and they share the program's readers, capitalisation
// rules, dictionary, change list, rebuild and commit with the interactive run.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "names/capitalisation.h"
#include "platform/file_system.h"

namespace vorkel {

struct CommandRow;

// The forms --list writes: tab-separated (the default), CSV by RFC 4180, or JSON.
enum class ListFormat { kTsv, kCsv, kJson };

struct CommandRequest {
  const CommandRow* command = nullptr;  // its row of the table of commands
  std::string directory;                 // the database directory, as given
  std::string editFile;                  // --apply: the file of edits
  CapitalisationRules rules;
  ListFormat format = ListFormat::kTsv;  // --list: how the words are written
  bool quiet = false;                    // --quiet: no progress line, even on a terminal
  bool editsTemplate = false;  // --list --edits: the words as commented lines of a file of edits
  bool byNumber = false;       // --apply --by-number: edit lines may name words by number alone
  bool dryRun = false;         // --apply --dry-run: the plan in place of the rebuild
  std::vector<std::string> words;  // --uses: the words' numbers as --list prints them, as given
};

// Where a command writes: its report or listing to `out` (for --apply and --undo, what
// was done, once it is done), messages, errors and progress to `err`. The progress line
// is drawn, in place, only when `errIsTerminal` and the request is not `quiet`.
struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
  bool errIsTerminal = false;
  // The signal of a stop asked for (SIGINT, SIGTERM, SIGHUP), or 0. When not set, the
  // commands that write note those signals themselves while they run.
  std::function<int()> pendingStop;
};

// Exit statuses of the commands besides the program's own (0 done, 1 failed or
// refused, 2 wrong use): --check answers 1 when it found problems and 2 when the
// database files cannot be read.
inline constexpr int kCheckProblems = 1;
inline constexpr int kCheckUnreadable = 2;

// Opens the request's directory as its command opens it, then runs the command.
int RunCommand(const CommandRequest& request, FileSystem& fs, CommandStreams& streams);

}  // namespace vorkel
