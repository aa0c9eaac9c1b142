/*
 * Every message line goes through PrintMessage, which sets colours and position anew each time.
 */
#include "editor/message_area.h"

#include <string>

#include "ui/input.h"

namespace vorkel {

void PrintMessage(Ui& ui, int row, int column, std::string_view text) {
  ui.text.SetColours(7, 0);
  ui.text.Locate(row, column, true);
  ui.text.Print(text);
}

void WaitForKeyAndClear(Ui& ui) {
  PrintMessage(ui, 24, 45, "Hit any key to continue.");
  // The area is blanked only after the key arrives, so the message stays up until then.
  WaitKeyCode(ui);
  ClearMessageArea(ui);
}

void ClearMessageArea(Ui& ui) {
  const std::string blank(79, ' ');
  for (int row = kMessageAreaTop; row <= kMessageAreaBottom; ++row) PrintMessage(ui, row, 1, blank);
}

}  // namespace vorkel
