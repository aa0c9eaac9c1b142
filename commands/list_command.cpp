/*
 * Loads the names, then writes either the template of edits or a listing gathered row by row in a
 * ListText. A failed load returns before anything goes to the output stream.
 */
#include "commands/list_command.h"

#include "commands/command_steps.h"
#include "commands/command_table.h"
#include "commands/list_format.h"
#include "commands/edits_template.h"
#include "commands/name_loading.h"
#include "common/text_rules.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"

namespace vorkel {

// Each option is a bit of `given`, and only both bits together make a conflict.
std::string_view ListOptionConflict(unsigned given) {
  if ((given & kFormatOption) && (given & kEditsOption))
    return "--format does not go with --edits, which writes a file of edits; try 'vorkel --list --help'";
  return {};
}

int RunList(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  LoadedNames loaded;
  std::vector<std::string> error;
  if (!LoadNames(fs, directory, request.rules, loaded, error)) {
    SayErrors(streams, error);
    return kExitFatal;
  }
  // This branch returns before request.format is looked at, so the template has one form only.
  if (request.editsTemplate) {
    streams.out << EditsTemplate(loaded.table, request.rules);
    streams.out.flush();
    return kExitOk;
  }
  ListText text(request.format);
  for (std::int32_t p = 1; p <= loaded.table.Total(); ++p) {
    const NameRecord record = loaded.table.Get(p);
    const std::string_view spelling = WithoutTrailingBlanks(SpellingOf(record));
    text.Add({p, record.useCount, Cp437ToUtf8(spelling), record.oldNumber});
  }
  streams.out << text.Finish();
  streams.out.flush();
  return kExitOk;
}

}  // namespace vorkel
