/*
 * Raises real signals in the test's own process and checks that, once handlers are installed, a
 * signal is only noted and can be asked for later. The terminal handlers go in with a file
 * descriptor and a reset text and must be removed by a call; StopSignals does the same for stop
 * signals alone, for as long as the object lives. Dispositions belong to the whole process, so
 * each test has to leave them as the next one expects.
 */
#include "platform/terminal_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/stop_signals.h"

namespace vorkel {
namespace {

// The disposition of `signal` now.
void (*Disposition(int signal))(int) {
  // A null new action makes sigaction report the current one without changing it.
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

TEST(TerminalSignals, InterruptsAreOnlyNotedAndRemovalRestoresTheDefault) {
  InstallTerminalSignals(STDERR_FILENO, "");
  EXPECT_EQ(PendingInterrupt(), 0);
  // A write past the file-size limit fails (EFBIG) rather than ending the process.
  EXPECT_EQ(Disposition(SIGXFSZ), SIG_IGN);
  std::raise(SIGTERM);
  EXPECT_EQ(PendingInterrupt(), SIGTERM);
  std::raise(SIGHUP);  // the first stop asked for stands
  EXPECT_EQ(PendingInterrupt(), SIGTERM);
  RemoveTerminalSignals();
  EXPECT_EQ(PendingInterrupt(), 0);
  EXPECT_EQ(Disposition(SIGINT), SIG_DFL);
  EXPECT_EQ(Disposition(SIGXFSZ), SIG_DFL);
}

TEST(TerminalSignals, ResizeAndSuspendAreNotedOnceEach) {
  InstallTerminalSignals(STDERR_FILENO, "");
  EXPECT_FALSE(TakeResize());
  EXPECT_FALSE(TakeSuspend());
  std::raise(SIGWINCH);
  // Two resizes before the first look count as one: the first TakeResize answers true and clears
  // the note, the second answers false.
  std::raise(SIGWINCH);
  std::raise(SIGTSTP);  // noted, not obeyed: the input calls stop the program in order
  EXPECT_TRUE(TakeResize());
  EXPECT_FALSE(TakeResize());
  EXPECT_TRUE(TakeSuspend());
  EXPECT_FALSE(TakeSuspend());
  EXPECT_EQ(PendingInterrupt(), 0);
  RemoveTerminalSignals();
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(StopSignals, NoteTheInterruptsOnlyAndPutBackWhatWasThere) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction before {}, crash {};
  sigaction(SIGHUP, &ignore, &before);
  sigaction(SIGSEGV, nullptr, &crash);
  {
    const StopSignals stop;
    EXPECT_EQ(StopSignals::Pending(), 0);
    std::raise(SIGHUP);
    std::raise(SIGINT);
    EXPECT_EQ(StopSignals::Pending(), SIGHUP);
    EXPECT_EQ(Disposition(SIGXFSZ), SIG_IGN);
    // Without a terminal, Ctrl+Z and crashes keep their own dispositions.
    struct sigaction current {};
    sigaction(SIGTSTP, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    sigaction(SIGSEGV, nullptr, &current);
    EXPECT_EQ(current.sa_handler, crash.sa_handler);
  }
  EXPECT_EQ(StopSignals::Pending(), 0);
  struct sigaction current {};
  sigaction(SIGHUP, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_IGN);
  EXPECT_EQ(Disposition(SIGXFSZ), SIG_DFL);
  // Done last, after the checks, because the ignored SIGHUP set up above would otherwise outlast
  // this test.
  sigaction(SIGHUP, &before, nullptr);
}

TEST(TerminalSignalsDeathTest, CrashWritesTheResetAndDiesOfTheSignal) {
  // This style runs the statement in a freshly started copy of the test program, so the handlers
  // and the abort never touch this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallTerminalSignals(STDERR_FILENO, "<terminal reset>");
        std::abort();
      },
      testing::KilledBySignal(SIGABRT), "<terminal reset>");
}

}  // namespace
}  // namespace vorkel
