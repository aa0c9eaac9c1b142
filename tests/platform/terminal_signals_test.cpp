#include "platform/terminal_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace vorkel {
namespace {

TEST(TerminalSignals, InterruptsAreOnlyNotedAndRemovalRestoresTheDefault) {
  InstallTerminalSignals(STDERR_FILENO, "");
  EXPECT_EQ(PendingInterrupt(), 0);
  std::raise(SIGTERM);
  EXPECT_EQ(PendingInterrupt(), SIGTERM);
  std::raise(SIGHUP);
  EXPECT_EQ(PendingInterrupt(), SIGHUP);
  RemoveTerminalSignals();
  EXPECT_EQ(PendingInterrupt(), 0);
  struct sigaction current {};
  sigaction(SIGINT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(TerminalSignals, ResizeAndSuspendAreNotedOnceEach) {
  InstallTerminalSignals(STDERR_FILENO, "");
  EXPECT_FALSE(TakeResize());
  EXPECT_FALSE(TakeSuspend());
  std::raise(SIGWINCH);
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

TEST(TerminalSignalsDeathTest, CrashWritesTheResetAndDiesOfTheSignal) {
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
