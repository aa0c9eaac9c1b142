/*
 * Turns strings into screen cells at the shared cursor, holding back the wrap after column 80
 * until another character comes, so filling the last cell of row 25 does not scroll the screen.
 */
#include "ui/text_output.h"

namespace vorkel {

void TextOutput::SetColours(int foreground, int background) {
  foreground_ = foreground & 31;
  background_ = background & 7;
}

int TextOutput::Attribute() const {
  // Foreground 30 on background 1 gives 16 + 14 + 128 = 158.
  return (background_ << 4) | (foreground_ & 15) | ((foreground_ & 16) != 0 ? 128 : 0);
}

void TextOutput::Locate(int row, int column, bool hideCursor) {
  screen_.cursor.row = row;
  screen_.cursor.column = column;
  // A wrap still owed would move the next character off the place just set.
  pendingWrap_ = false;
  if (hideCursor) screen_.cursor.visible = false;
}

void TextOutput::ScrollUp() {
  // Going from the top down copies each row up before it is overwritten.
  for (int r = 1; r < kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) screen_.At(r, c) = screen_.At(r + 1, c);
  const Cell blank{' ', static_cast<std::uint8_t>(Attribute())};
  for (int c = 1; c <= kScreenColumns; ++c) screen_.At(kScreenRows, c) = blank;
}

void TextOutput::NewLine() {
  pendingWrap_ = false;
  screen_.cursor.column = 1;
  if (screen_.cursor.row >= kScreenRows) {
    ScrollUp();
    screen_.cursor.row = kScreenRows;
  } else {
    ++screen_.cursor.row;
  }
}

void TextOutput::Print(std::string_view text) {
  const auto attr = static_cast<std::uint8_t>(Attribute());
  for (char c : text) {
    if (pendingWrap_) NewLine();
    Cursor& cur = screen_.cursor;
    if (ScreenMemory::Inside(cur.row, cur.column)) screen_.At(cur.row, cur.column) = Cell{static_cast<std::uint8_t>(c), attr};
    if (cur.column >= kScreenColumns) {
      pendingWrap_ = true;
    } else {
      ++cur.column;
    }
  }
}

void TextOutput::PrintLine(std::string_view text) {
  Print(text);
  // This also settles an owed wrap, so text ending in column 80 gets one line break, not two.
  NewLine();
}

void TextOutput::Clear() {
  const Cell blank{' ', static_cast<std::uint8_t>(Attribute())};
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) screen_.At(r, c) = blank;
  Locate(1, 1);
}

}  // namespace vorkel
