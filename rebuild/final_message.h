#pragma once
// The closing lines after a completed rebuild, as the screens show them (the commands
// end with their own, commands/closing_lines.h).

#include <string>
#include <vector>

namespace vorkel {

// The lines for the database directory (ending in "/"): the finished line naming the
// directory without its trailing "/" (only when it is longer than one character), the
// four lines on the .OLD files, and the last line, which the screen leaves without a
// line end.
std::vector<std::string> FinalMessageLines(const std::string& databaseDirectory);

}  // namespace vorkel
