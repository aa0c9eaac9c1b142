#pragma once
// The program's single thread of control: start-up, the directory-and-rules loop, the
// phases in order, and the ways a run ends.

#include <string>

#include "driver/run_end.h"
#include "driver/run_state.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"

namespace vorkel {

// Runs the program on a console and a file system; answers the exit status and, when
// `report` is given, fills it in.
int RunVorkel(Console& console, FileSystem& fs, const RunOptions& options, RunReport* report = nullptr);

// The banner with the three lines saying nothing was changed; the run ends normally.
RunEnd Abandoned(Ui& ui);
// Whether the phase an announcement starts shows a progress meter at once.
enum class PhaseMeter {
  kNone,     // no meter: the announcement is presented at once
  kFollows,  // the meter's first display presents the status window with it, an
             // instant later, in one frame
};

// Announces a phase in the status window on the background screen.
void ShowStatus(Ui& ui, ScreenState& screen, const std::string& text, PhaseMeter meter = PhaseMeter::kNone);

// A file-system path (UTF-8) as code page 437 text for the screen.
std::string DisplayPath(const std::string& path);

}  // namespace vorkel
