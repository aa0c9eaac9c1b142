#pragma once
// The fixed screens: title and warning screen, patterned background, banner, closing
// message and the capitalisation rules menu.

#include <string>

#include "driver/run_end.h"
#include "driver/run_state.h"

namespace vorkel {

void DrawBanner(Ui& ui);
void DrawBackground(Ui& ui);
enum class TitleChoice { Proceed, Quit };
// The title and warning screen: F1 or a click on Proceed proceeds; any other key, or a
// click on Quit, quits.
TitleChoice ShowTitleScreen(Ui& ui);
// The closing message after a completed rebuild of the database in `directory`; the
// run ends normally.
RunEnd ShowFinalMessage(Ui& ui, const std::string& directory);

enum class RulesResult { ChangeDirectory, Proceed };
// Shows the rules menu until the user changes the directory or proceeds.
RulesResult RunRulesMenu(RunState& run);

// The bottom-row notice of the menus, when there is one.
void ShowNotice(Ui& ui, const ScreenState& screen);

}  // namespace vorkel
