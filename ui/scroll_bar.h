#pragma once
// The list screens' scroll bar: a one-cell-thick bar along one edge of a screen
// rectangle that shows a position in a list of known length and lets the mouse change
// it, by dragging along the track or holding one of the two arrows.

#include <cstdint>

#include "ui/screen_context.h"
#include "ui/ui.h"

namespace vorkel {

// Draws the bar of the context's rectangle and, when asked, follows the mouse.
//
// `kind`: below 2 a horizontal bar, on topRow for 0 and on bottomRow otherwise; 2 a
// vertical bar on leftColumn; 3 and above on rightColumn. The bar fills the edge between
// the rectangle's corners: first arrow, track, second arrow; arrows and track in
// highlightAttr, the thumb in markedAttr. A bar of fewer than two cells is not drawn; one
// of exactly two cells shows its arrows and ignores the mouse.
//
// `total` below 1 is raised to 1 and handed back. A negative `position` only draws the
// thumb for -position and is left as it is. A position of 0 or more is drawn and, while
// a mouse button is down, the bar follows the mouse: a drag on the track moves the
// position along it, a press on an arrow steps it by one after about two clock ticks,
// the right button ends the following at once. `position` then holds the result.
// Keystrokes are never taken, and the context is not changed.
void ScrollBar(Ui& ui, const ScreenContext& ctx, std::int16_t kind, std::int32_t& total, std::int32_t& position);

}  // namespace vorkel
