#pragma once
// A stop asked for while a command that writes runs without a terminal: SIGINT, SIGTERM
// and SIGHUP are noted rather than ending the process, so that the command stops where
// it can leave everything in order (before the swap of the database files, or after it).
// SIGXFSZ is ignored meanwhile: a write past the file-size limit fails instead.

#include "platform/terminal_signals.h"

namespace vorkel {

// Notes the three signals (and ignores SIGXFSZ) while it lives; the dispositions found
// are put back after.
class StopSignals {
 public:
  StopSignals() { InstallStopSignals(); }
  ~StopSignals() { RemoveTerminalSignals(); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal noted, or 0.
  static int Pending() { return PendingInterrupt(); }
};

}  // namespace vorkel
