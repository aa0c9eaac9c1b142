#pragma once
// Places on the 80 x 25 text screen: a cell and a rectangle of cells, 1-based.

namespace vorkel {

struct ScreenPoint {
  int row = 1;
  int column = 1;
  bool operator==(const ScreenPoint&) const = default;
};

// Rows top..bottom and columns left..right, inclusive.
struct ScreenRect {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace vorkel
