#pragma once
// vorkel --check DIR: reads the database and changes nothing. Prints every problem and
// note, one line each with the file and the record number, then a summary line.
// Answers 0 without problems, 1 with problems, 2 when the files cannot be read.

#include "commands/commands.h"

namespace vorkel {

int RunCheck(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams);

}  // namespace vorkel
