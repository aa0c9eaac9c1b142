#include "commands/commands.h"

#include <new>

#include "commands/command_steps.h"
#include "commands/command_table.h"
#include "commands/directory_opening.h"
#include "platform/program_exit.h"

namespace vorkel {

int RunCommand(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  const CommandRow& command = *request.command;
  try {
    const std::string directory = DirectoryPath(request.directory);
    if (const int status = OpenDirectory(fs, directory, command.opening, streams); status != 0) return status;
    return command.run(request, fs, directory, streams);
  } catch (const std::bad_alloc&) {
    // A failed allocation, wherever it came: what the command holds has been given back
    // on the way here (its .NEW files deleted, its lock released, the signal
    // dispositions put back). A swap it had begun is left to its journal: the next
    // start on the directory finishes or undoes it.
    const std::string directory = DirectoryPath(request.directory);
    const bool writes = command.opening == DirectoryOpening::kToWrite;
    if (writes && !InterruptedSwapJournal(fs, directory).empty())
      SayError(streams, "out of memory while the database files were being replaced; vorkel, --apply or --undo "
                        "on the directory finishes or undoes that");
    else
      SayError(streams, "out of memory; nothing has been changed");
    return command.failedStatus;
  }
}

}  // namespace vorkel
