#pragma once
// Framed text windows: information boxes, key-wait boxes and menus with hot keys and
// mouse selection.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/screen_context.h"
#include "ui/ui.h"

namespace vorkel {

struct WindowDescriptor {
  std::int16_t kind = 0;        // 1 wait for a key, 2 menu, other display only
  std::int16_t frameStyle = 1;  // 0 spaces, 1 single line, 2 double line
  std::int16_t top = 1;
  std::int16_t left = 1;
  std::int16_t frameFg = 0, frameBg = 0;
  std::int16_t textFg = 0, textBg = 0;
  std::int16_t highlightFg = 0, highlightBg = 0;
  std::int16_t titleFg = 0, titleBg = 0;
  std::int16_t footerFg = 0, footerBg = 0;
  std::int16_t choice = 0;  // in: line to highlight first; out: the result
};

// Text lines of a window, numbered from `firstIndex` (which must be 1).
struct WindowLines {
  std::vector<std::string> lines;
  int firstIndex = 1;
};

// Draws the window and, by its kind, returns at once (choice 0), waits for one key
// (choice = its key code) or runs the menu (choice = chosen line, or -1 for Esc).
// Faults in the description end the program with an "Error: Windows - " message.
void ShowWindow(Ui& ui, WindowDescriptor& window, const WindowLines& text, const std::string& title,
                const std::string& footer);

inline void ShowWindow(Ui& ui, WindowDescriptor& window, const std::vector<std::string>& lines,
                       const std::string& title, const std::string& footer) {
  ShowWindow(ui, window, WindowLines{lines, 1}, title, footer);
}

// The form that still hands over the shared screen context, which a window does not use.
inline void ShowWindow(Ui& ui, WindowDescriptor& window, const std::vector<std::string>& lines,
                       const std::string& title, const std::string& footer, const ScreenContext&) {
  ShowWindow(ui, window, lines, title, footer);
}

}  // namespace vorkel
