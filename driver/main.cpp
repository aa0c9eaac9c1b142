// The program entry: command-line options, the terminal, and the run.

#include <cstdio>
#include <cstring>
#include <string>

#include "driver/driver.h"
#include "platform/file_system.h"
#include "platform/program_exit.h"
#include "platform/terminal_console.h"

namespace {

constexpr const char* kUsage =
    "Usage: vorkel [OPTION]... [DIRECTORY]\n"
    "Clean up the name dictionary of a version-2 Personal Ancestral File database\n"
    "(a directory holding NAME2.DAT, INDIV2.DAT and MARR2.DAT).\n"
    "\n"
    "  DIRECTORY     the database directory; without it the program offers the\n"
    "                directories used recently and lets you type one\n"
    "  --no-mouse    do not use the mouse; every screen works from the keyboard\n"
    "  --quiet       no sounds (the program otherwise rings the terminal bell)\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "The program needs a terminal of at least 80 x 25. The database files are only\n"
    "replaced at the end of a completed rebuild; the previous ones are kept as .OLD.\n"
    "Exit status: 0 when the run ends normally, 1 after a fatal error, 2 for wrong\n"
    "options, 3 without a usable terminal, 128 + N when ended by signal N.\n";

}  // namespace

int main(int argc, char** argv) {
  vorkel::TerminalOptions terminal;
  vorkel::RunOptions options;
  bool directoryGiven = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--help") {
      std::fputs(kUsage, stdout);
      return vorkel::kExitOk;
    } else if (!optionsEnded && arg == "--version") {
      std::printf("vorkel (Brindlecart) %s\n", VORKEL_VERSION);
      return vorkel::kExitOk;
    } else if (!optionsEnded && arg == "--no-mouse") {
      terminal.mouse = false;
    } else if (!optionsEnded && arg == "--quiet") {
      terminal.quiet = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "vorkel: unknown option '%s'\nTry 'vorkel --help'.\n", arg.c_str());
      return vorkel::kExitUsage;
    } else if (directoryGiven) {
      std::fprintf(stderr, "vorkel: only one database directory can be given\nTry 'vorkel --help'.\n");
      return vorkel::kExitUsage;
    } else {
      options.commandTail = arg;
      directoryGiven = true;
    }
  }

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
  if (status > 128 && report.databaseTouched)
    std::fprintf(stderr, "vorkel: interrupted (signal %d).\n", status - 128);
  else if (status > 128)
    std::fprintf(stderr, "vorkel: interrupted (signal %d); no database file was changed.\n", status - 128);
  return status;
}
