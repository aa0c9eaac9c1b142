/*
 * Hands a request to the one function that carries out its command and passes that function's exit
 * status back unchanged.
 */
#include "commands/commands.h"

#include "commands/apply_command.h"
#include "commands/check_command.h"
#include "commands/list_command.h"
#include "commands/undo_command.h"
#include "platform/program_exit.h"

namespace vorkel {

int RunCommand(const CommandRequest& request, FileSystem& fs, CommandStreams& streams) {
  switch (request.command) {
    case Command::kCheck: return RunCheck(request, fs, streams);
    case Command::kList: return RunList(request, fs, streams);
    case Command::kUndo: return RunUndo(request, fs, streams);
    case Command::kApply: return RunApply(request, fs, streams);
  }
  // Reached only if the command holds a value outside the four enumerators.
  return kExitUsage;
}

}  // namespace vorkel
