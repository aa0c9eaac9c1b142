/*
 * Turns SIGINT, SIGTERM and SIGHUP into a number the program polls, until the destructor restores
 * the earlier dispositions.
 */
#include "platform/stop_signals.h"

#include <csignal>

namespace vorkel {
namespace {

volatile std::sig_atomic_t noted = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];

extern "C" void NoteStop(int signal) {
  // The first signal stays: SIGTERM after SIGINT changes nothing.
  if (noted == 0) noted = signal;
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so that a signal arriving between installations is kept.
  noted = 0;
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

StopSignals::~StopSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

int StopSignals::Pending() { return noted; }

}  // namespace vorkel
