#pragma once
// Signals while the terminal is in the program's hands. Interrupts (SIGINT, SIGTERM,
// SIGHUP) only note the signal: the input calls see it and end the run in order, which
// restores the terminal on the way out. A change of window size (SIGWINCH) and Ctrl+Z
// (SIGTSTP) are noted as well, for the input calls to handle in order. SIGXFSZ is
// ignored: a write past the file-size limit (ulimit -f) then fails as a write to a full
// disk does, and the run stops in order. Crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) cannot unwind, so their handler puts the terminal back itself with
// async-signal-safe calls and then lets the signal take its course.
//
// A command that writes and runs without a terminal installs the interrupts alone, and
// ignores SIGXFSZ as well (InstallStopSignals), so that it stops where it can leave
// everything in order.

#include <string_view>

namespace vorkel {

// Installs the handlers and remembers the terminal state to restore after a crash: the
// termios settings of `terminalFd` as they are now, and `resetSequence` (leaving mouse
// reporting and the alternate screen, plain attributes, the terminal's own cursor style,
// a visible cursor), which is written to `terminalFd`. Install before curses starts, so
// that curses keeps its hands off SIGINT, SIGTERM, SIGWINCH and SIGTSTP.
void InstallTerminalSignals(int terminalFd, std::string_view resetSequence);

// Installs the interrupt handlers only: SIGINT, SIGTERM and SIGHUP are noted rather than
// ending the process, and SIGXFSZ is ignored; crashes, Ctrl+Z and window changes keep
// what they had.
void InstallStopSignals();

// Puts back the signal dispositions found at installation (of either kind) and forgets
// the noted signals. Installing again removes what was installed before.
void RemoveTerminalSignals();

// The first interrupt signal noted since installation, or 0.
int PendingInterrupt();

// True once for each time the window size changed (or several times in a row).
bool TakeResize();

// True once for each Ctrl+Z (SIGTSTP) noted.
bool TakeSuspend();

// Stops the program as SIGTSTP would by default and returns when it is continued.
void StopUntilContinued();

}  // namespace vorkel
