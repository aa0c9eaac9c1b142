#pragma once
// The record the screens share for the whole run: what is known about the display and
// the mouse, the list screens' rectangle with its colours, frame and shadow, and the
// list screens' settings and highlighted position. Input events and the places the
// services write at travel as values of their own (ui/input_event.h,
// ui/screen_geometry.h), not through this record.

#include <cstdint>

#include "ui/screen_geometry.h"

namespace vorkel {

struct ScreenContext {
  // Display.
  // The display shows no colour: the boxes and lists take the monochrome attributes.
  bool monochrome = false;
  std::int16_t screenRows = 0;
  std::int16_t screenColumns = 0;
  std::int16_t mouseButtons = 0;
  // List screens: false saves the rectangle at start and restores it at exit.
  bool keepScreen = false;
  // The list screens' rectangle (1-based).
  std::int16_t topRow = 0;
  std::int16_t leftColumn = 0;
  std::int16_t bottomRow = 0;
  std::int16_t rightColumn = 0;
  // Frame, shadow and colours of boxes and list screens.
  std::int16_t frameStyle = 0;
  std::int16_t frameAttr = 0;
  std::int16_t shadowAttr = 0;
  std::int16_t shadowPosition = 0;
  std::int16_t normalAttr = 0;
  std::int16_t highlightAttr = 0;
  std::int16_t markedAttr = 0;
  // List screens: movement wraps at the ends; the position highlighted first and at exit.
  bool wrapAround = false;
  std::int16_t currentItem = 0;
  // List screens: 0 plays the error sound.
  std::int16_t quiet = 0;
  std::int16_t shadowWidth = 0;
  std::int16_t shadowHeight = 0;
};

inline ScreenRect RectangleOf(const ScreenContext& ctx) {
  return ScreenRect{ctx.topRow, ctx.leftColumn, ctx.bottomRow, ctx.rightColumn};
}

}  // namespace vorkel
