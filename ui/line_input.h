#pragma once
// Reading one line of typed text at the cursor, echoed in the current colours: printable
// characters are added, Backspace takes the last one back, Esc clears the line, Enter
// ends it and moves the cursor to the next line.

#include <string>

#include "ui/ui.h"

namespace vorkel {

inline constexpr std::size_t kMaxLineInput = 255;

// The typed text, code page 437.
std::string ReadLine(Ui& ui);

}  // namespace vorkel
