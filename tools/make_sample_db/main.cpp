// make_sample_db: writes a sample database for trying out and testing the program.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "database/sample_arguments.h"
#include "database/sample_database.h"
#include "platform/file_system.h"

// Runs the generator in three steps, parsing, writing and reporting, with one error string shared
// by the parser and the writer. A rejected command line prints the message and the usage to stderr
// and returns 2, a failed write returns 1, and success or a help request returns 0.
int main(int argc, char** argv) {
  using namespace vorkel;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  SampleCommand command;
  std::string error;
  if (!ParseSampleArguments(arguments, command, error)) {
    std::fprintf(stderr, "make_sample_db: %s\n%s", error.c_str(), SampleUsage().c_str());
    return 2;
  }
  if (command.help) {
    std::fputs(SampleUsage().c_str(), stdout);
    return 0;
  }
  PosixFileSystem files;
  if (!WriteSampleDatabase(files, command.outputDirectory, command.options, error)) {
    std::fprintf(stderr, "make_sample_db: %s\n", error.c_str());
    return 1;
  }
  const SampleFileNames names = SampleFileNamesFor(command.options.lowerCaseFileNames);
  std::printf("Wrote %s (%d names), %s (%d individuals), %s (%d marriages) in %s\n",
              names.names.c_str(), command.options.names, names.individuals.c_str(),
              command.options.individuals, names.marriages.c_str(), command.options.marriages,
              command.outputDirectory.c_str());
  // With no lines asked for, the dictionary text is empty and WriteSampleDatabase leaves that file
  // out, so nothing is reported.
  if (command.options.dictionaryLines > 0)
    std::printf("Wrote %s (%d lines)\n", names.dictionary.c_str(), command.options.dictionaryLines);
  return 0;
}
