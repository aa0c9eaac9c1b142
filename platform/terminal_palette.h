#pragma once
// How a PC text attribute (background x 16 + foreground, + 128 to blink) looks on a
// terminal with 16, 8 or no colours. Colour numbers here are the terminal's (ANSI order:
// 0 black, 1 red, 2 green, 3 yellow, 4 blue, ...), not the PC's (1 blue, 4 red).

#include <cstdint>

namespace vorkel {

enum class ColourDepth { Monochrome, Eight, Sixteen };

struct CellStyle {
  int foreground = -1;  // terminal colour number; -1 when monochrome
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

// The terminal colour (0-7) of a PC colour (0-7).
int TerminalColour(int pcColour);

CellStyle StyleFor(std::uint8_t attribute, ColourDepth depth);

}  // namespace vorkel
