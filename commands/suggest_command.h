#pragma once
// vorkel --suggest DIR: loads the words as --list does and prints a file of edits for
// --apply with the merges commands/suggest_merges.h finds, in groups, each under one
// comment line with its reason and its words' spellings and use counts. The merges of
// words spelled exactly alike are written as edits; every other one commented out, for
// the user to take the # off. Changes nothing.

#include <string>

#include "commands/commands.h"

namespace vorkel {

int RunSuggest(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams);

}  // namespace vorkel
