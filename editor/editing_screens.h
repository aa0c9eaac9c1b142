#pragma once
// The two editing screens the driver runs between loading and the rebuild.

#include <cstdint>
#include <string>

#include "names/name_table.h"
#include "platform/file_system.h"
#include "ui/screen_context.h"
#include "ui/ui.h"

namespace vorkel {

// How the user left an editing screen.
enum class EditingResult : std::int16_t {
  None = 0,      // the screen could not open and left the result as it was
  Proceed = 1,   // Proceed, or Esc
  Quit = -1,     // Quit, or Alt+F5; also after a file failure
};

// The name list editor. Starts with the change count at 0 and writes change records 1 to
// changeCount to CHANGES.LST in the database directory (created if absent, never
// truncated); appends capitalisation-only edits to VORKEL.DCT. Answers false, with `error` naming the file and the reason, when
// CHANGES.LST or VORKEL.DCT cannot be written; the caller then stops the run.
bool EditNameList(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, const std::string& databaseDirectory,
                  std::int32_t& changeCount, EditingResult& result, std::string& error);

// The change review of records 1 to changeCount of CHANGES.LST; withdrawn changes are
// rewritten as (0, 0) and their names returned to the table. Answers false, with `error`, when CHANGES.LST cannot be read or written.
bool ReviewChanges(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, const std::string& databaseDirectory,
                   std::int32_t changeCount, EditingResult& result, std::string& error);

}  // namespace vorkel
