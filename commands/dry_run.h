#pragma once
// vorkel --apply --dry-run: everything --apply checks, then, in place of the rebuild, the
// plan: what each line of the file comes to, how many more words the rebuild would drop
// as unused and how many references would name another word. Nothing is written, not
// even the lock file, and no interrupted swap is recovered.

#include <string>

#include "commands/commands.h"
#include "commands/edit_plan.h"
#include "commands/name_loading.h"
#include "platform/file_system.h"

namespace vorkel {

// Writes the plan of the edits on standard output and answers 0 when --apply would go
// on with the rebuild, or the refusal on standard error and 1. Renumbers the table as the
// rebuild would, so that `loaded` serves nothing after it.
int ReportDryRun(const std::string& editFile, LoadedNames& loaded, const EditPlan& plan, CommandStreams& streams);

}  // namespace vorkel
