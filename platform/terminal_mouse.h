#pragma once
// The terminal's mouse reports as the PC mouse's: the terminal says which button went
// down or up and where the pointer is, but its drag reports carry no button, so the held
// buttons are kept here between press and release.

#include <optional>
#include <vector>

#include "platform/console.h"

namespace vorkel {

struct MouseChange {
  enum class Kind { Press, Release, Motion } kind = Kind::Motion;
  int button = 0;  // 1 left, 2 right (Press and Release)
};

// The changes one curses mouse event stands for, in order (a click is a press and a
// release). Buttons other than left and right, and the wheel, give none.
std::vector<MouseChange> MouseChangesFor(unsigned long curseButtonState);

class MouseTracker {
 public:
  // The report for one change at a cell (1-based; a larger terminal can report cells
  // beyond the screen): a press on the screen, motion while a button is held, and a
  // release of a held button each give one, with the buttons held after it. A pointer
  // off the screen while a button is held is taken to the nearest edge cell.
  std::optional<MouseReport> Apply(const MouseChange& change, int row, int column);
  int Held() const { return held_; }

 private:
  int held_ = 0;
};

}  // namespace vorkel
