#include "platform/terminal_signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>

namespace vorkel {
namespace {

constexpr std::array<int, 3> kInterrupts = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 5> kCrashes = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// and SIGWINCH, SIGTSTP, SIGXFSZ
constexpr std::size_t kHandled = kInterrupts.size() + kCrashes.size() + 3;

// What the handlers need, set up before they are installed. Signal handlers can reach
// nothing else, so this is the one piece of global state of the signal handling (with a
// terminal or without).
struct SavedTerminal {
  volatile std::sig_atomic_t interrupt = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t suspend = 0;
  int fd = -1;
  bool haveTermios = false;
  termios settings{};
  char reset[128] = {};
  std::size_t resetLength = 0;
  std::array<int, kHandled> signals{};
  std::array<struct sigaction, kHandled> previous{};
  std::size_t count = 0;  // the slots of `signals` in use; 0 while nothing is installed
};
SavedTerminal saved;

// The first interrupt stands: it is the stop that was asked for.
extern "C" void OnInterrupt(int signal) {
  if (saved.interrupt == 0) saved.interrupt = signal;
}
extern "C" void OnResize(int) { saved.resized = 1; }
extern "C" void OnSuspend(int) { saved.suspend = 1; }

extern "C" void OnCrash(int signal) {
  if (saved.fd >= 0) {
    ssize_t ignored = write(saved.fd, saved.reset, saved.resetLength);
    (void)ignored;
    if (saved.haveTermios) tcsetattr(saved.fd, TCSANOW, &saved.settings);
  }
  // Hand the signal on to what was there before us (the default action, or a
  // sanitizer's reporter) and raise it again; it arrives once this handler returns.
  for (std::size_t i = 0; i < saved.count; ++i) {
    if (saved.signals[i] == signal) sigaction(signal, &saved.previous[i], nullptr);
  }
  raise(signal);
}

// Installs `handler` in the next slot. No SA_RESTART: an interrupt cuts a wait for input
// short, so it is seen at once.
void Install(int signal, void (*handler)(int)) {
  const std::size_t slot = saved.count++;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  saved.signals[slot] = signal;
  sigaction(signal, &action, &saved.previous[slot]);
}

// The interrupts, and SIGXFSZ ignored: a write past the file-size limit (ulimit -f)
// then fails with EFBIG and the run stops as on a full disk, with its message and its
// clean-up, where the signal would end the process on the spot.
void InstallInterrupts() {
  for (int signal : kInterrupts) Install(signal, OnInterrupt);
  Install(SIGXFSZ, SIG_IGN);
}

}  // namespace

void InstallTerminalSignals(int terminalFd, std::string_view resetSequence) {
  RemoveTerminalSignals();
  // What the crash handler restores, in place before any handler can run.
  saved.fd = terminalFd;
  saved.haveTermios = tcgetattr(terminalFd, &saved.settings) == 0;
  saved.resetLength = std::min(resetSequence.size(), sizeof saved.reset);
  std::copy_n(resetSequence.begin(), saved.resetLength, saved.reset);
  InstallInterrupts();
  for (int signal : kCrashes) Install(signal, OnCrash);
  Install(SIGWINCH, OnResize);
  Install(SIGTSTP, OnSuspend);
}

void InstallStopSignals() {
  RemoveTerminalSignals();
  InstallInterrupts();
}

void RemoveTerminalSignals() {
  for (std::size_t i = 0; i < saved.count; ++i) sigaction(saved.signals[i], &saved.previous[i], nullptr);
  saved.count = 0;
  saved.interrupt = 0;
  saved.resized = 0;
  saved.suspend = 0;
  saved.fd = -1;
  saved.haveTermios = false;
  saved.resetLength = 0;
}

int PendingInterrupt() { return saved.interrupt; }

bool TakeResize() {
  if (saved.resized == 0) return false;
  saved.resized = 0;
  return true;
}

bool TakeSuspend() {
  if (saved.suspend == 0) return false;
  saved.suspend = 0;
  return true;
}

void StopUntilContinued() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &standard, &ours);
  raise(SIGTSTP);  // the default action stops the process here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace vorkel
