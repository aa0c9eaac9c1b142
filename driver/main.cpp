// The program entry: the command line, then either a command (no terminal needed) or
// the terminal and the interactive run.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "driver/driver.h"
#include "driver/program_options.h"
#include "platform/file_system.h"
#include "platform/memory_pool.h"
#include "platform/program_exit.h"
#include "platform/terminal_console.h"

namespace {

int Main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const vorkel::ProgramRequest request = vorkel::ParseProgramOptions(arguments);
  if (request.action != vorkel::ProgramRequest::Action::kRun) {
    vorkel::PosixFileSystem fs;
    vorkel::CommandStreams streams{std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1, {}};
    const int status = *vorkel::RunWithoutTerminal(request, fs, streams);
    std::cout.flush();
    if (std::cout) return status;
    std::fprintf(stderr, "vorkel: cannot write to standard output\n");
    return vorkel::kExitFatal;
  }

  vorkel::TerminalOptions terminal;
  terminal.mouse = request.mouse;
  terminal.quiet = request.quiet;
  vorkel::RunOptions options;
  options.directoryArgument = request.directory;

  std::string error;
  auto console = vorkel::TerminalConsole::Open(terminal, error);
  if (!console) {
    std::fprintf(stderr, "vorkel: %s\n", error.c_str());
    return vorkel::kExitNoTerminal;
  }
  vorkel::PosixFileSystem fs;
  vorkel::RunReport report;
  const int status = vorkel::RunVorkel(*console, fs, options, &report);
  console->Close();
  if (!report.closingLine.empty())
    std::fprintf(stderr, "vorkel: %s\n", report.closingLine.c_str());
  else if (status > 128 && report.databaseTouched)
    std::fprintf(stderr, "vorkel: interrupted (signal %d).\n", status - 128);
  else if (status > 128)
    std::fprintf(stderr, "vorkel: interrupted (signal %d); no database file was changed.\n", status - 128);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  vorkel::UseOneMemoryPool();
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Only what comes before or after a run gets here (the command line, the terminal's
    // start or end): a run and a command end a failed allocation of their own. The
    // terminal is put back as the console goes on the way out.
    std::fputs("vorkel: out of memory\n", stderr);
    return vorkel::kExitFatal;
  }
}
