#pragma once
// Framed text windows: information boxes, key-wait boxes and menus with hot keys and
// mouse selection.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace vorkel {

// What a window does once drawn. A stored value other than these two makes a window
// that is only displayed.
enum class WindowKind : std::int16_t {
  Display = 0,     // returns at once
  WaitForKey = 1,  // waits for one key
  Menu = 2,        // the user picks a line
};

// The result of a menu when the user pressed Esc.
inline constexpr std::int16_t kMenuEscaped = -1;

// Fifteen 16-bit fields the caller owns and may keep between calls.
struct WindowDescriptor {
  WindowKind kind = WindowKind::Display;
  std::int16_t frameStyle = 1;  // 0 spaces, 1 single line, 2 double line
  std::int16_t top = 1;
  std::int16_t left = 1;
  std::int16_t frameFg = 0, frameBg = 0;
  std::int16_t textFg = 0, textBg = 0;
  std::int16_t highlightFg = 0, highlightBg = 0;
  std::int16_t titleFg = 0, titleBg = 0;
  std::int16_t footerFg = 0, footerBg = 0;
  // In: the menu line to highlight first. Out: 0 for a displayed window, the key code
  // for a key wait, the chosen line (1..n) or kMenuEscaped for a menu.
  std::int16_t choice = 0;
};

// Text lines of a window, numbered from `firstIndex` (which must be 1).
struct WindowLines {
  std::vector<std::string> lines;
  int firstIndex = 1;
};

// Draws the window and, by its kind, returns at once, waits for one key or runs the menu;
// the result goes into `choice`. Faults in the description end the program with an
// "Error: Windows - " message.
void ShowWindow(Ui& ui, WindowDescriptor& window, const WindowLines& text, const std::string& title,
                const std::string& footer);

inline void ShowWindow(Ui& ui, WindowDescriptor& window, const std::vector<std::string>& lines,
                       const std::string& title, const std::string& footer) {
  ShowWindow(ui, window, WindowLines{lines, 1}, title, footer);
}

}  // namespace vorkel
