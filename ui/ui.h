#pragma once
// What every screen service works with besides the ScreenContext: the console, the
// cursor-addressed text output, the mouse state and the saved screen areas.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/console.h"
#include "ui/text_output.h"

namespace vorkel {

// Mouse state kept for the whole run.
struct MouseState {
  bool present = false;  // a mouse was found by ResetMouse
  bool shown = false;    // the pointer is visible
  int buttons = 0;       // button count
  MouseReport pointer;   // position and buttons after the last report taken
  // The rectangle the pointer is confined to (1-based, inclusive).
  int confineTop = 1, confineLeft = 1, confineBottom = kScreenRows, confineRight = kScreenColumns;
};

struct Ui {
  explicit Ui(Console& c) : console(c), text(c.Screen()) {}
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  ScreenMemory& Screen() { return console.Screen(); }

  Console& console;
  TextOutput text;
  MouseState mouse;
  // Saved screen areas by buffer handle (SaveRect / RestoreRect).
  std::map<std::uint16_t, std::vector<std::uint8_t>> savedAreas;
  std::uint16_t nextSavedArea = 1;
  // Last-error code of the text-screen services.
  int lastError = 0;
  // The last input poll took nothing. A poll that again finds nothing waits briefly in
  // the console first, so polling loops do not spin a processor, while a single poll
  // (one that discards a typed-ahead key, say) answers at once.
  bool lastPollEmpty = false;
};

}  // namespace vorkel
