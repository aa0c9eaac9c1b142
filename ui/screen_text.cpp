#include "platform/screen_memory.h"
#include "ui/screen_services.h"

namespace vorkel {

void WriteText(Ui& ui, ScreenPoint at, int attr, std::string_view text) {
  ScreenMemory& screen = ui.Screen();
  // Cells follow one another through the rows as in screen memory, so a string that
  // passes column 80 goes on in column 1 of the next row.
  int cell = (at.row - 1) * kScreenColumns + (at.column - 1);
  for (char ch : text) {
    if (cell >= kScreenRows * kScreenColumns) break;
    if (cell >= 0) {
      Cell& target = screen.At(cell / kScreenColumns + 1, cell % kScreenColumns + 1);
      target.ch = static_cast<std::uint8_t>(ch);
      if (attr != 0) target.attr = static_cast<std::uint8_t>(attr);
    }
    ++cell;
  }
}

int CharAt(const Ui& ui, int row, int column) {
  if (!ScreenMemory::Inside(row, column)) return 0;
  return ui.console.Screen().At(row, column).ch;
}

}  // namespace vorkel
