#pragma once
// vorkel --apply FILE DIR: the edits of FILE made by the name list editor's rules, then
// the rebuild and commit of the screens' run. Every line is judged before anything is
// written; any fault refuses the whole file, names each faulty line and changes nothing.

#include "commands/commands.h"

namespace vorkel {

int RunApply(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams);

}  // namespace vorkel
