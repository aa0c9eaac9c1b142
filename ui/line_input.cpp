/*
 * Collects keys until Enter, keeping the text and the screen cells of its echoed characters the
 * same length, so each erase undoes exactly one character.
 */
#include "ui/line_input.h"

#include <utility>
#include <vector>

#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {
namespace {

// The upper bound keeps the key within the single char ReadLine narrows it to.
bool Printable(KeyCode key) { return key >= 32 && key <= 255 && key != 127; }

}  // namespace

std::string ReadLine(Ui& ui) {
  std::string line;
  // Where each echoed character went, so Backspace can blank it again.
  std::vector<std::pair<int, int>> cells;
  const auto eraseLast = [&] {
    line.pop_back();
    const auto [row, column] = cells.back();
    cells.pop_back();
    ui.text.Locate(row, column);
    ui.text.Print(" ");
    // Printing the blank moved the cursor on; the next character belongs here.
    ui.text.Locate(row, column);
  };
  ui.text.ShowCursor(true);
  for (;;) {
    const KeyCode key = WaitKeyCode(ui);
    if (key == key_char::kEnter) break;
    if (key == key_char::kBackspace) {
      if (!line.empty()) eraseLast();
    } else if (key == key_char::kEsc) {
      while (!line.empty()) eraseLast();
    } else if (Printable(key) && line.size() < kMaxLineInput) {
      line += static_cast<char>(key);
      // Must come before the position is read, or the recorded cell could differ from the one
      // printed to.
      ui.text.SettleWrap();
      cells.emplace_back(ui.text.Row(), ui.text.Column());
      ui.text.Print(std::string(1, static_cast<char>(key)));
    }
  }
  ui.text.ShowCursor(false);
  ui.text.PrintLine();
  return line;
}

}  // namespace vorkel
