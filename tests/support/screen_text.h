#pragma once
// The screen as text for whole-row and whole-frame comparisons: every cell shown by its
// glyph in UTF-8 (a box corner as a box corner), so that a failed comparison prints the
// screen the way the user sees it.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen_memory.h"

namespace vorkel::testing {

// Rows first..last, each ended by '\n' and without its trailing blanks.
std::string ScreenRows(const ScreenMemory& screen, int first, int last);

// A row as ScreenRows shows it: each plain-ASCII text at its column on a blank row.
std::string RowWith(std::initializer_list<std::pair<int, std::string_view>> texts);

// A row's text without its trailing blanks.
std::string Trimmed(std::string_view row);

// `text` (one glyph or more) `count` times.
std::string Repeat(std::string_view text, int count);

// The lines, each ended by a line break, as one text (for a comparison that shows them whole).
std::string AllLines(const std::vector<std::string>& lines);

}  // namespace vorkel::testing
