#pragma once
// Signals while the terminal is in the program's hands. Interrupts (SIGINT, SIGTERM,
// SIGHUP) only note the signal: the input calls see it and end the run in order, which
// restores the terminal on the way out. Crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// cannot unwind, so their handler puts the terminal back itself with async-signal-safe
// calls and then lets the signal take its course.

#include <string_view>

namespace vorkel {

// Installs the handlers and remembers the terminal state to restore after a crash: the
// termios settings of `terminalFd` as they are now, and `resetSequence` (leaving mouse
// reporting and the alternate screen, plain attributes, a visible cursor), which is
// written to `terminalFd`. Install before curses starts, so that curses keeps its hands
// off SIGINT and SIGTERM.
void InstallTerminalSignals(int terminalFd, std::string_view resetSequence);

// Puts back the signal dispositions found at installation and forgets the noted signal.
void RemoveTerminalSignals();

// The interrupt signal noted since installation, or 0.
int PendingInterrupt();

}  // namespace vorkel
