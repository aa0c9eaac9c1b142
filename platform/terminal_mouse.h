#pragma once
// The terminal's mouse reports as the PC mouse's: the terminal says which button went
// down or up and where the pointer is, but its drag reports carry no button of their own
// that can be trusted, so the held buttons are kept here between press and release.

#include <optional>

#include "platform/console.h"

namespace vorkel {

struct MouseChange {
  enum class Kind { Press, Release, Motion, WheelUp, WheelDown } kind = Kind::Motion;
  int button = 0;  // Press: 1 left, 2 right; Release: the buttons let go (3: all, as X10 says)
  bool operator==(const MouseChange&) const = default;
};

// The change one mouse report stands for, from its button code as xterm encodes it (X10
// reports less 32, SGR reports as they are), or nothing for buttons the PC mouse lacks
// (the middle one, the extra ones). `released` is set for SGR's release form ("m").
std::optional<MouseChange> MouseChangeFor(int buttonCode, bool released);

class MouseTracker {
 public:
  // The report for one change at a cell (1-based; a larger terminal can report cells
  // beyond the screen): a press on the screen, motion while a button is held, and a
  // release of a held button each give one, with the buttons held after it. A pointer
  // off the screen while a button is held is taken to the nearest edge cell. The wheel
  // gives none: the console delivers its notches as reports of their own (WheelNotch).
  std::optional<MouseReport> Apply(const MouseChange& change, int row, int column);
  int Held() const { return held_; }
  // A notch of the wheel as its report (-1 up, +1 down) at the pointer cell, when the
  // pointer is on the screen; else none.
  static std::optional<InputReport> WheelNotch(const MouseChange& change, int row, int column);

 private:
  int held_ = 0;
};

}  // namespace vorkel
