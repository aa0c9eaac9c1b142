#pragma once
// Cursor-addressed text output onto the screen memory, as the fixed screens and windows
// use it: place the cursor, choose colours, print strings that wrap at column 80 and
// scroll the screen past row 25, clear the screen.

#include <string_view>

#include "platform/screen_memory.h"

namespace vorkel {

class TextOutput {
 public:
  explicit TextOutput(ScreenMemory& screen) : screen_(screen) {}

  // Colours: foreground 0-15, +16 to blink (30 is blinking yellow); background 0-7.
  void SetColours(int foreground, int background);
  void SetForeground(int foreground) { SetColours(foreground, background_); }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  // The cell attribute of the current colours: background x 16 + foreground, + 128 to blink.
  int Attribute() const;

  // Places the cursor (1-based); `hideCursor` also hides it.
  void Locate(int row, int column, bool hideCursor = false);
  void ShowCursor(bool visible) { screen_.cursor.visible = visible; }
  int Row() const { return screen_.cursor.row; }
  int Column() const { return screen_.cursor.column; }

  // Writes code page 437 text at the cursor in the current colours and moves the cursor
  // past it. Text reaching column 80 continues on the next row; writing below row 25
  // scrolls the screen up one row.
  void Print(std::string_view text);
  // Print, then end the line: the cursor goes to column 1 of the next row.
  void PrintLine(std::string_view text = {});
  // After a character went into column 80 the cursor moves to the next row only when the
  // next character comes; this makes that move now.
  void SettleWrap() {
    if (pendingWrap_) NewLine();
  }
  // Every cell becomes a blank in the current colours; the cursor goes to row 1, column 1.
  void Clear();

  ScreenMemory& Screen() { return screen_; }

 private:
  void NewLine();
  void ScrollUp();

  ScreenMemory& screen_;
  int foreground_ = 7;
  int background_ = 0;
  bool pendingWrap_ = false;  // the last character went into column 80
};

}  // namespace vorkel
