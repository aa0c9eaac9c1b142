#pragma once
// The window of the name list that shows who uses the highlighted word: the lines of
// names/name_uses.h, as many as fit over the list, scrolled with Up, Down, PgUp, PgDn,
// Home and End, and sideways with Left and Right where lines are wider than the window;
// Esc closes it and puts back every cell it covered.

#include <cstdint>
#include <string>

#include "names/name_table.h"
#include "names/name_uses.h"
#include "platform/file_system.h"
#include "ui/screen_context.h"
#include "ui/ui.h"

namespace vorkel {

// The most lines the window shows at once, and the width of each (longer lines are cut).
inline constexpr int kUsesWindowLines = 16;
inline constexpr int kUsesWindowWidth = 72;

// Reads the uses of the word at `position` of the table from the files in `directory`
// and shows them until Esc. A key it does not take plays `errorSound` unless the
// context is quiet. Returns with the screen as it was.
void ShowUsesWindow(Ui& ui, const ScreenContext& ctx, const NameTable& table, const WordsByNumber& words,
                    FileSystem& fs, const std::string& directory, std::int32_t position, int errorSound);

}  // namespace vorkel
