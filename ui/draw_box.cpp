#include <array>
#include <cstdint>

#include "ui/screen_services.h"

namespace vorkel {
namespace {

// Top-left, top-right, bottom-left, bottom-right, top edge, left edge, bottom edge,
// right edge (code page 437).
using FrameChars = std::array<std::uint8_t, 8>;
enum { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kTopEdge, kLeftEdge, kBottomEdge, kRightEdge };

FrameChars FrameFor(int style) {
  static constexpr std::array<FrameChars, 8> kStyles = {{
      {32, 32, 32, 32, 32, 32, 32, 32},
      {218, 191, 192, 217, 196, 179, 196, 179},  // single line
      {201, 187, 200, 188, 205, 186, 205, 186},  // double line
      {213, 184, 212, 190, 205, 179, 205, 179},  // double across, single down
      {214, 183, 211, 189, 196, 186, 196, 186},  // single across, double down
      {219, 219, 219, 219, 223, 221, 220, 222},  // block, half-block edges
      {220, 220, 223, 223, 220, 221, 223, 222},  // half blocks
      {219, 219, 219, 219, 223, 219, 220, 219},  // solid sides
  }};
  if (style >= 0 && style < static_cast<int>(kStyles.size())) return kStyles[static_cast<std::size_t>(style)];
  // Any other style is a character code used in all eight places.
  const auto ch = static_cast<std::uint8_t>(style);
  return {ch, ch, ch, ch, ch, ch, ch, ch};
}

void Put(ScreenMemory& screen, int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (ScreenMemory::Inside(row, column)) screen.At(row, column) = Cell{ch, attr};
}

// Paints the attribute over a band of cells, keeping the characters; a band that is
// empty or reaches off the screen anywhere is left out as a whole.
void PaintBand(ScreenMemory& screen, int top, int left, int bottom, int right, std::uint8_t attr) {
  if (top > bottom || left > right) return;
  if (!ScreenMemory::Inside(top, left) || !ScreenMemory::Inside(bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) screen.At(r, c).attr = attr;
}

void DrawShadow(ScreenMemory& screen, const ScreenRect& box, const Shadow& shadow) {
  if (shadow.attr == 0 || shadow.position < 0 || shadow.position > 3) return;
  const int top = box.top, left = box.left, bottom = box.bottom, right = box.right;
  const int width = shadow.width, height = shadow.height;
  if (right - left + 1 <= 1) return;  // a one-column box casts no shadow
  const bool onRight = shadow.position == 0 || shadow.position == 2;
  const bool below = shadow.position == 0 || shadow.position == 1;
  const int across = onRight ? width : -width;  // horizontal shift of the lower/upper band
  const int down = below ? height : -height;    // vertical shift of the side band
  const auto attr = static_cast<std::uint8_t>(shadow.attr);

  // The band below (or above): height rows, as wide as the box.
  if (height > 0) {
    if (below)
      PaintBand(screen, bottom + 1, left + across, bottom + height, right + across, attr);
    else
      PaintBand(screen, top - height, left + across, top - 1, right + across, attr);
  }
  // The band beside: width columns, as tall as the box; none for a one-row box.
  if (width > 0 && bottom - top + 1 > 1) {
    if (onRight)
      PaintBand(screen, top + down, right + 1, bottom + down, right + width, attr);
    else
      PaintBand(screen, top + down, left - width, bottom + down, left - 1, attr);
  }
}

}  // namespace

Shadow ShadowOf(const ScreenContext& ctx) {
  return Shadow{ctx.shadowAttr, ctx.shadowPosition, ctx.shadowWidth, ctx.shadowHeight};
}

BoxStyle BoxStyleOf(const ScreenContext& ctx) {
  return BoxStyle{ctx.frameStyle, ctx.frameAttr, ctx.normalAttr, ShadowOf(ctx)};
}

void DrawBox(Ui& ui, const ScreenRect& box, const BoxStyle& style) {
  ScreenMemory& screen = ui.Screen();
  const FrameChars frame = FrameFor(style.frameStyle);
  const auto frameAttr = static_cast<std::uint8_t>(style.frameAttr);
  const auto interiorAttr = static_cast<std::uint8_t>(style.interiorAttr);
  const int top = box.top, left = box.left, bottom = box.bottom, right = box.right;
  const bool wide = right - left + 1 > 1;

  auto edgeRow = [&](int row, std::uint8_t leftCorner, std::uint8_t edge, std::uint8_t rightCorner) {
    Put(screen, row, left, leftCorner, frameAttr);
    if (!wide) return;
    for (int c = left + 1; c < right; ++c) Put(screen, row, c, edge, frameAttr);
    Put(screen, row, right, rightCorner, frameAttr);
  };

  edgeRow(top, frame[kTopLeft], frame[kTopEdge], frame[kTopRight]);
  for (int r = top + 1; r < bottom; ++r) {
    Put(screen, r, left, frame[kLeftEdge], frameAttr);
    if (!wide) continue;
    if (style.interiorAttr != 0)
      for (int c = left + 1; c < right; ++c) Put(screen, r, c, ' ', interiorAttr);
    Put(screen, r, right, frame[kRightEdge], frameAttr);
  }
  if (bottom - top + 1 > 1) edgeRow(bottom, frame[kBottomLeft], frame[kBottomEdge], frame[kBottomRight]);

  DrawShadow(screen, box, style.shadow);
}

}  // namespace vorkel
