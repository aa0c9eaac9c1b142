#pragma once
// Direct text-screen services on the screen memory: start-up values of the ScreenContext,
// framed boxes with drop shadows, saving and restoring a screen rectangle, writing a
// string into cells, reading one cell and sound effects.
//
// The services keep a last-error code in ui.lastError: 0 after success; SaveRect sets -1
// for a rectangle that does not fit the screen and 8 when no buffer can be had; RestoreRect
// sets -1 for a buffer that is not a saved area and -2 when the area would not fit the
// screen at its target.

#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/screen_context.h"
#include "ui/screen_geometry.h"
#include "ui/ui.h"

namespace vorkel {

// Sound effects the program plays; any other number plays nothing.
inline constexpr int kOpeningSound = 1;  // also the change review's error sound
inline constexpr int kErrorSound = 11;   // the name list editor's error sound

// Fills the display facts (80 x 25, colour or monochrome), resets the mouse into
// `mouseButtons`, sets the defaults of keepScreen, frame, shadow, quiet and the four
// attributes, and confines the pointer to the whole screen when there is a mouse.
// The context's own rectangle is left as it was.
void InitScreenContext(Ui& ui, ScreenContext& ctx);

// The drop shadow of a box: only the attribute of the cells it covers changes, to `attr`
// (0 = no shadow). `position`: 0 right and below, 1 left and below, 2 right and above,
// 3 left and above; any other value casts none. `width` columns beside the box, `height`
// rows below or above it.
struct Shadow {
  int attr = 0;
  int position = 0;
  int width = 0;
  int height = 0;
};

struct BoxStyle {
  int frameStyle = 0;    // 0 spaces, 1-7 the line and block frames, 8 and above that character
  int frameAttr = 0;     // attribute of the frame characters
  int interiorAttr = 0;  // attribute of the blank interior; 0 leaves the interior alone
  Shadow shadow;
};

// The shadow and box style the context describes (a list screen's box).
Shadow ShadowOf(const ScreenContext& ctx);
BoxStyle BoxStyleOf(const ScreenContext& ctx);

// Draws the frame, the interior and the shadow of `box`. Cells off the screen are not
// written; the cursor does not move.
void DrawBox(Ui& ui, const ScreenRect& box, const BoxStyle& style);

// Saves `area`, widened by the shadow where that still fits the screen, into a buffer in
// ui.savedAreas and answers its handle, or -1. `keep` is recorded in the buffer's header.
// A `buffer` handle other than 0 names the buffer to write (made anew when it is not
// alive); 0 lets SaveRect take a new one, as the program always does.
int SaveRect(Ui& ui, const ScreenRect& area, const Shadow& shadow, bool keep = false, std::uint16_t buffer = 0);

// Copies the area saved in `buffer` back to where it came from, or with its top left at
// `elsewhere` when given. Frees the buffer unless `keep`. Answers 0, or -1 (screen
// untouched).
int RestoreRect(Ui& ui, std::uint16_t buffer, bool keep = false, std::optional<ScreenPoint> elsewhere = std::nullopt);

// Writes the characters of `text` into consecutive cells from `at`, continuing on the
// next row past column 80, in `attr` (0 keeps the attributes on the screen). Cells past
// the end of the screen are not written; the cursor does not move.
void WriteText(Ui& ui, ScreenPoint at, int attr, std::string_view text);

// The character code in the cell at row, column (1-based); 0 outside the screen.
int CharAt(const Ui& ui, int row, int column);

// Plays a sound effect: effects 1 and 11 go to the console (which rings the terminal bell
// once and returns at once); any other number plays nothing.
void PlaySound(Ui& ui, int effect);

}  // namespace vorkel
