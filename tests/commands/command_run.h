#pragma once
// The program run from its command line without a terminal, as the program entry runs
// it: the options parsed, then the help, a wrong use or a command, with standard output
// and standard error captured.

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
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

}  // namespace vorkel::testing
