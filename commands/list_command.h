#pragma once
// vorkel --list DIR: the words as the name list editor shows them, one line each with
// its number (the editor's position, which --apply takes), its use count and its
// spelling, separated by tabs, after one header line. Changes nothing.

#include "commands/commands.h"

namespace vorkel {

int RunList(const CommandRequest& request, FileSystem& fs, CommandStreams& streams);

}  // namespace vorkel
