#pragma once
// vorkel --list DIR: the words as the name list editor shows them, each with its number
// (the editor's position, which --apply takes), its use count and its spelling: by
// default one line a word, separated by tabs, after one header line; with --format, CSV
// or JSON (commands/list_format.h). Changes nothing.

#include <string_view>

#include "commands/commands.h"

namespace vorkel {

// --format and --edits given together: the message, or empty.
std::string_view ListOptionConflict(unsigned given);

int RunList(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams);

}  // namespace vorkel
