#pragma once
// Ending the program from deep inside a screen (a fatal window fault, a missing own path,
// an interrupt) unwinds to the program entry, which restores the terminal and returns the
// status. No other code throws.

namespace vorkel {

struct ProgramExit {
  int status;
};

[[noreturn]] inline void EndProgram(int status) { throw ProgramExit{status}; }

// Exit statuses the program entry uses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFatal = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoTerminal = 3;
// An interrupt by signal s ends with 128 + s, as shells expect.

}  // namespace vorkel
