#pragma once
// vorkel --undo DIR: exchanges the previous generation of the database with the current
// one. Each X.OLD becomes X.DAT and each X.DAT becomes X.OLD, through the swap a rebuild
// commits with (journaled, verified, all three file sets or none), so running it again
// redoes. Refused, with nothing changed, when an .OLD file is missing or the .OLD files
// have problems by --check's judgement.

#include "commands/commands.h"

namespace vorkel {

int RunUndo(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams);

}  // namespace vorkel
