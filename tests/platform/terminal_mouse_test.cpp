#include "platform/terminal_mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_keys.h"

namespace vorkel {
namespace {

using Kind = MouseChange::Kind;
using V = std::vector<MouseReport>;

// An X10 report: ESC [ M, then button + 32, column + 32, row + 32.
std::string X10(int button, int row, int column) {
  return std::string("\033[M") + static_cast<char>(button + 32) + static_cast<char>(column + 32) +
         static_cast<char>(row + 32);
}
constexpr int kLeft = 0, kRight = 2, kMiddle = 1, kRelease = 3, kDrag = 32, kWheelUp = 64;

// Decodes the terminal's bytes and runs the mouse changes through a tracker.
V Track(MouseTracker& tracker, const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<DecodedInput> decoded;
  decoder.Feed(bytes, decoded);
  decoder.Expire(decoded);
  V reports;
  for (const DecodedInput& d : decoded) {
    EXPECT_EQ(d.kind, DecodedInput::Kind::Mouse);
    if (auto r = tracker.Apply(d.mouse, d.row, d.column)) reports.push_back(*r);
  }
  return reports;
}

TEST(MouseTracker, DragKeepsTheHeldButtonUntilRelease) {
  MouseTracker t;
  // Drag reports are not trusted for the button: the press is remembered.
  const auto reports = Track(t, X10(kLeft, 10, 10) + X10(kDrag + kLeft, 10, 11) + X10(kDrag + kRelease, 11, 12) +
                                    X10(kRelease, 11, 12) + X10(kDrag + kRelease, 12, 12));
  EXPECT_EQ(reports, (V{{10, 10, 1}, {10, 11, 1}, {11, 12, 1}, {11, 12, 0}}));
  EXPECT_EQ(t.Held(), 0);
}

TEST(MouseTracker, RightButtonOffScreenCellsAndButtonsThePcLacks) {
  MouseTracker t;
  EXPECT_EQ(Track(t, X10(kRight, 5, 6) + X10(kRelease, 5, 6)), (V{{5, 6, 2}, {5, 6, 0}}));
  // SGR reports name the button released.
  EXPECT_EQ(Track(t, "\033[<0;10;24M\033[<2;10;24m\033[<0;10;24m"), (V{{24, 10, 1}, {24, 10, 0}}));
  // Beyond the screen in a larger terminal: no press; a drag out of it stops at the edge.
  EXPECT_EQ(Track(t, X10(kLeft, 30, 90) + X10(kRelease, 30, 90)), V{});
  EXPECT_EQ(Track(t, X10(kLeft, 25, 80) + X10(kDrag + kLeft, 27, 95) + X10(kRelease, 27, 95)),
            (V{{25, 80, 1}, {25, 80, 1}, {25, 80, 0}}));
  // The middle button and the wheel are not PC mouse buttons (the wheel's notches are
  // reports of their own).
  EXPECT_EQ(Track(t, X10(kMiddle, 3, 3) + X10(kWheelUp, 3, 3) + X10(kRelease, 3, 3)), V{});
  EXPECT_EQ(t.Held(), 0);
}

// The wheel's notches, buttons 4 and 5 (codes 64 and 65), as X10 and SGR report them: one
// notch report each, at the pointer cell on the screen; sideways, released or off the
// screen none. A button held meanwhile stays held.
TEST(MouseTracker, WheelNotchesAreReportsOfTheirOwn) {
  KeyDecoder decoder;
  std::vector<DecodedInput> decoded;
  decoder.Feed(X10(kWheelUp, 5, 6) + X10(kWheelUp + 1, 7, 8) + "\033[<65;3;4M" + "\033[<64;3;4m" +
                   X10(kWheelUp + 2, 5, 6) + X10(kWheelUp + 1, 30, 90),
               decoded);
  decoder.Expire(decoded);
  std::vector<std::pair<int, int>> notches;  // (notch, row)
  MouseTracker t;
  for (const DecodedInput& d : decoded) {
    ASSERT_EQ(d.kind, DecodedInput::Kind::Mouse);
    EXPECT_FALSE(t.Apply(d.mouse, d.row, d.column));
    if (const auto report = MouseTracker::WheelNotch(d.mouse, d.row, d.column)) {
      EXPECT_EQ(report->kind, InputReport::Kind::Wheel);
      EXPECT_EQ(report->mouse.buttons, 0);
      notches.emplace_back(report->wheel, report->mouse.row);
    }
  }
  EXPECT_EQ(notches, (std::vector<std::pair<int, int>>{{-1, 5}, {1, 7}, {1, 4}}));
  EXPECT_EQ(t.Held(), 0);
}

}  // namespace
}  // namespace vorkel
