#include "commands/commands.h"

#include <new>

#include "commands/apply_command.h"
#include "commands/check_command.h"
#include "commands/command_steps.h"
#include "commands/list_command.h"
#include "commands/suggest_command.h"
#include "commands/undo_command.h"
#include "platform/program_exit.h"

namespace vorkel {
namespace {

int Run(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  switch (request.command) {
    case Command::kCheck: return RunCheck(request, fs, streams);
    case Command::kList: return RunList(request, fs, streams);
    case Command::kUndo: return RunUndo(request, fs, streams);
    case Command::kApply: return RunApply(request, fs, streams);
    case Command::kSuggest: return RunSuggest(request, fs, streams);
  }
  return kExitUsage;
}

}  // namespace

int RunCommand(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  try {
    return Run(request, fs, streams);
  } catch (const std::bad_alloc&) {
    // A failed allocation, wherever it came: what the command holds has been given back
    // on the way here (its .NEW files deleted, its lock released, the signal
    // dispositions put back). A swap it had begun is left to its journal: the next
    // start on the directory finishes or undoes it.
    const std::string directory = DirectoryPath(request.directory);
    const bool writes = request.command == Command::kApply || request.command == Command::kUndo;
    if (writes && !InterruptedSwapJournal(fs, directory).empty())
      SayError(streams, "out of memory while the database files were being replaced; vorkel, --apply or --undo "
                        "on the directory finishes or undoes that");
    else
      SayError(streams, "out of memory; nothing has been changed");
    return request.command == Command::kCheck ? kCheckUnreadable : kExitFatal;
  }
}

}  // namespace vorkel
