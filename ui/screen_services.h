#pragma once
// Direct text-screen services on the screen memory, driven by the ScreenContext: start-up
// values of the context, framed boxes with drop shadows, saving and restoring a screen
// rectangle, writing a string into cells, reading one cell and sound effects.
//
// The services keep a last-error code in ui.lastError: 0 after success; SaveRect sets -1
// for a rectangle that does not fit the screen and 8 when no buffer can be had; RestoreRect
// sets -1 for a buffer that is not a saved area and -2 when the area would not fit the
// screen at its target.

#include <cstdint>
#include <string_view>

#include "ui/screen_context.h"
#include "ui/ui.h"

namespace vorkel {

// Display facts and attributes as the program starts with them.
inline constexpr std::uint16_t kColourVideoSegment = 0xB800;
inline constexpr std::uint16_t kMonochromeVideoSegment = 0xB000;
inline constexpr std::int16_t kColourTextMode = 3;      // 80 x 25 colour text
inline constexpr std::int16_t kMonochromeTextMode = 7;  // 80 x 25 monochrome text

// Sound effects the program plays; any other number plays nothing.
inline constexpr int kOpeningSound = 1;  // also the change review's error sound
inline constexpr int kErrorSound = 11;   // the name list editor's error sound

// Fills the display facts (80 x 25, colour or monochrome), resets the mouse into
// `mouseButtons`, sets the defaults of keepScreen, frame, shadow, quiet and the four
// attributes, and confines the pointer to the whole screen when there is a mouse.
// The context's own rectangle is left as it was.
void InitScreenContext(Ui& ui, ScreenContext& ctx);

// Draws the frame (frameStyle in frameAttr), the interior (blanks in normalAttr, or left
// alone when normalAttr is 0) and the shadow of topRow..bottomRow x leftColumn..rightColumn.
// Cells off the screen are not written; the cursor does not move.
void DrawBox(Ui& ui, const ScreenContext& ctx);

// Saves the context's rectangle, widened by the shadow where that still fits the screen,
// into a buffer in ui.savedAreas. Answers the buffer handle (also put in bufferSegment,
// with bufferOffset 0, and the buffer's size in savedSize), or -1.
int SaveRect(Ui& ui, ScreenContext& ctx);

// Copies the area saved in the buffer bufferSegment back to where it came from, or with
// its top left at restoreRow, restoreColumn when restoreElsewhere is not 0. Frees the
// buffer when keepBuffer is 0. Answers 0, or -1 (screen untouched).
int RestoreRect(Ui& ui, const ScreenContext& ctx);

// Writes the characters of `text` into consecutive cells from topRow, leftColumn,
// continuing on the next row past column 80, in normalAttr (0 keeps the attributes on
// the screen). Cells past the end of the screen are not written; the cursor does not move.
void WriteText(Ui& ui, std::string_view text, const ScreenContext& ctx);

// The character code in the cell at row, column (1-based); 0 outside the screen.
int CharAt(const Ui& ui, int row, int column);

// Plays a sound effect: effects 1 and 11 go to the console (which rings the terminal bell
// once and returns at once); any other number plays nothing.
void PlaySound(Ui& ui, int effect);

}  // namespace vorkel
