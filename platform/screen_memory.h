#pragma once
// The program's own text screen: 80 x 25 cells of a code page 437 character and an
// attribute (background x 16 + foreground, + 128 to blink), plus the cursor.
// Every screen service reads and writes only these cells; the back ends present them.

#include <array>
#include <cstdint>
#include <string>

namespace vorkel {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { Underline, Block };

struct Cursor {
  int row = 1;     // 1-based
  int column = 1;  // 1-based
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  bool operator==(const Cursor&) const = default;
};

class ScreenMemory {
 public:
  ScreenMemory() { cells_.fill(Cell{}); }

  static bool Inside(int row, int column) {
    return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
  }
  // 1-based; callers stay inside the screen.
  Cell& At(int row, int column) { return cells_[Index(row, column)]; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // The 80 character bytes of one row, as stored (code page 437).
  std::string RowText(int row) const {
    std::string text(kScreenColumns, ' ');
    for (int c = 1; c <= kScreenColumns; ++c) text[c - 1] = static_cast<char>(At(row, c).ch);
    return text;
  }

  Cursor cursor;

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  std::array<Cell, kScreenRows * kScreenColumns> cells_;
};

}  // namespace vorkel
