#pragma once
// Ending the program from deep inside a screen (a fatal window fault, an interrupt or a
// lost terminal met while waiting for input) unwinds to the program entry, which restores
// the terminal and returns the status. Code that can answer how the run ends, as the
// phases of a run do, answers it as a value instead.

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
