#pragma once
// The command line of the sample-database tool, parsed here so that tests can run the
// exact command the demo database was made with.
//
//   make_sample_db [--names N] [--individuals N] [--marriages N] [--dictionary N] [--seed N]
//                  [--misspellings N] [--spaced-words] [--lower-case] [--stray-references]
//                  [--output DIR] [--help]

#include <span>
#include <string>
#include <string_view>

#include "tools/sample/sample_database.h"

namespace vorkel {

struct SampleCommand {
  SampleOptions options;
  std::string outputDirectory = ".";
  bool help = false;
};

// The arguments after the program name. On a mistake answers false with the reason.
bool ParseSampleArguments(std::span<const std::string_view> arguments, SampleCommand& command,
                          std::string& error);

std::string SampleUsage();

}  // namespace vorkel
