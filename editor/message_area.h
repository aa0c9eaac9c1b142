#pragma once
// Rows 21 to 24 below the name list, where the name list editor tells the user what it
// refuses and asks for a new spelling: white on black, the cursor hidden.

#include <string_view>

#include "ui/ui.h"

namespace vorkel {

inline constexpr int kMessageAreaTop = 21;
inline constexpr int kMessageAreaBottom = 24;

// Prints text at row, column in white on black.
void PrintMessage(Ui& ui, int row, int column, std::string_view text);
// Prints "Hit any key to continue." at row 24, column 45, waits for a key and clears the
// area.
void WaitForKeyAndClear(Ui& ui);
// Blanks columns 1 to 79 of rows 21 to 24 in white on black.
void ClearMessageArea(Ui& ui);

}  // namespace vorkel
