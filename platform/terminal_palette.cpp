#include "platform/terminal_palette.h"

#include <array>

namespace vorkel {
namespace {

// PC colour order is blue-green-red in bits 0-2; the terminal's is red-green-blue.
constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Backgrounds that a monochrome display shows as light: green, cyan, brown, light grey.
constexpr std::array<bool, 8> kLightBackground = {false, false, true, true, false, false, true, true};

}  // namespace

int TerminalColour(int pcColour) { return kTerminalColour[static_cast<std::size_t>(pcColour & 7)]; }

CellStyle StyleFor(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = foreground >= 8;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::Sixteen:
      style.foreground = TerminalColour(foreground) + (bright ? 8 : 0);
      style.background = TerminalColour(background);
      break;
    case ColourDepth::Eight:
      style.foreground = TerminalColour(foreground);
      style.background = TerminalColour(background);
      style.bold = bright;
      break;
    case ColourDepth::Monochrome:
      style.bold = bright;
      style.reverse = kLightBackground[static_cast<std::size_t>(background)];
      break;
  }
  return style;
}

}  // namespace vorkel
