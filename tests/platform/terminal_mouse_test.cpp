#include "platform/terminal_mouse.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

namespace vorkel {
namespace {

using Kind = MouseChange::Kind;

// Runs curses events (state, 1-based row, column) through a tracker.
std::vector<MouseReport> Track(MouseTracker& tracker, std::initializer_list<std::tuple<mmask_t, int, int>> events) {
  std::vector<MouseReport> reports;
  for (auto [state, row, column] : events) {
    for (const MouseChange& change : MouseChangesFor(state)) {
      if (auto r = tracker.Apply(change, row, column)) reports.push_back(*r);
    }
  }
  return reports;
}

TEST(MouseTracker, DragKeepsTheHeldButtonUntilRelease) {
  MouseTracker t;
  // Drag reports carry no button: the press is remembered.
  const auto reports = Track(t, {{BUTTON1_PRESSED, 10, 10},
                                 {REPORT_MOUSE_POSITION, 10, 11},
                                 {REPORT_MOUSE_POSITION, 11, 12},
                                 {BUTTON1_RELEASED, 11, 12},
                                 {REPORT_MOUSE_POSITION, 12, 12}});
  EXPECT_EQ(reports, (std::vector<MouseReport>{{10, 10, 1}, {10, 11, 1}, {11, 12, 1}, {11, 12, 0}}));
  EXPECT_EQ(t.Held(), 0);
}

TEST(MouseTracker, RightButtonClicksAndOffScreenCells) {
  MouseTracker t;
  using V = std::vector<MouseReport>;
  EXPECT_EQ(Track(t, {{BUTTON3_PRESSED, 5, 6}, {BUTTON3_RELEASED, 5, 6}}), (V{{5, 6, 2}, {5, 6, 0}}));
  // Press and release in one read come as a click: still a press and a release.
  EXPECT_EQ(Track(t, {{BUTTON1_CLICKED, 24, 10}}), (V{{24, 10, 1}, {24, 10, 0}}));
  // Beyond the screen in a larger terminal: no press; a drag out of it stops at the edge.
  EXPECT_EQ(Track(t, {{BUTTON1_PRESSED, 30, 90}, {BUTTON1_RELEASED, 30, 90}}), V{});
  EXPECT_EQ(Track(t, {{BUTTON1_PRESSED, 25, 80}, {REPORT_MOUSE_POSITION, 27, 95}, {BUTTON1_RELEASED, 27, 95}}),
            (V{{25, 80, 1}, {25, 80, 1}, {25, 80, 0}}));
  // Middle button and wheel are not PC mouse buttons.
  EXPECT_EQ(Track(t, {{BUTTON2_PRESSED, 3, 3}, {BUTTON4_PRESSED, 3, 3}, {BUTTON2_RELEASED, 3, 3}}), V{});
}

}  // namespace
}  // namespace vorkel
