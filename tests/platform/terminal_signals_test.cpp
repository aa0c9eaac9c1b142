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
