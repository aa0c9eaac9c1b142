#pragma once
// The program run from its command line without a terminal, as the program entry runs
// it: the options parsed, then the help, a wrong use or a command, with standard output
// and standard error captured.

#include <functional>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/program_options.h"
#include "platform/file_system.h"

namespace vorkel::testing {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline CommandResult RunProgram(std::vector<std::string> arguments, FileSystem* fs = nullptr,
                                bool errIsTerminal = false, std::function<int()> pendingStop = [] { return 0; }) {
  PosixFileSystem posix;
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  const ProgramRequest request = ParseProgramOptions(views);
  std::ostringstream out, err;
  CommandStreams streams{out, err, errIsTerminal, std::move(pendingStop)};
  const std::optional<int> status = RunWithoutTerminal(request, fs ? *fs : posix, streams);
  return {status.value_or(-1), out.str(), err.str()};
}

// The lines of a text, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file of edits made of `lines` (each a line and the fault --apply names for it, empty
// for a sound line), and the lines --apply writes on standard error as it refuses it.
struct FaultyEdits {
  std::string text;
  std::vector<std::string> refusal;
};
inline FaultyEdits EditsWithFaults(std::span<const std::pair<const char*, const char*>> lines,
                                   const std::string& path) {
  FaultyEdits edits;
  std::size_t faults = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    edits.text += std::string(lines[i].first) + "\n";
    if (std::string_view(lines[i].second).empty()) continue;
    edits.refusal.push_back("vorkel: " + path + ":" + std::to_string(i + 1) + ": " + std::string(lines[i].second));
    ++faults;
  }
  edits.refusal.push_back("vorkel: the file of edits is refused (" + std::to_string(faults) + " faults)");
  edits.refusal.push_back("vorkel: nothing has been changed");
  return edits;
}

}  // namespace vorkel::testing
