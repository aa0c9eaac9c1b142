/*
 * Checks the scripted console: input is queued beforehand, then consumed by looking for it, while
 * idling moves a simulated clock instead of waiting. Running out of script and being asked to stop
 * both end the run by an exception.
 */
#include "platform/headless_console.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/program_exit.h"

namespace vorkel {
namespace {

TEST(HeadlessConsole, MouseReportsAreTakenAheadOfKeys) {
  HeadlessConsole con;
  con.SetGap(0);
  con.Char('a');
  con.Press(3, 4);
  MouseReport report;
  ASSERT_TRUE(con.TakeMouse(report));
  EXPECT_EQ(report, (MouseReport{3, 4, 1}));
  ASSERT_NE(con.Peek(), nullptr);
  EXPECT_EQ(con.Peek()->key.character, 'a');
  EXPECT_EQ(con.Peek()->key.scan, 30);
}

TEST(HeadlessConsole, PauseMovesTheClockAndEmptyScriptEndsTheRun) {
  HeadlessConsole con;
  con.Pause(1000);
  EXPECT_EQ(con.Peek(), nullptr);
  // The pause of 1000 lasts exactly 100 idles, 10 for each: after 99 the script must still be
  // running.
  for (int i = 0; i < 99; ++i) con.Idle();
  EXPECT_FALSE(con.ScriptDone());
  con.Idle();
  EXPECT_TRUE(con.ScriptDone());
  EXPECT_EQ(con.Ticks(), 18u);
  EXPECT_THROW(for (;;) con.Idle(), HeadlessConsole::ScriptExhausted);
}

TEST(HeadlessConsole, AStopAskedForIsPendingAndEndsTheNextLookForInput) {
  HeadlessConsole con;
  con.Char('a');
  EXPECT_EQ(con.PendingStop(), 0);
  con.RequestStop(SIGTERM);
  EXPECT_EQ(con.PendingStop(), SIGTERM);
  // The same console is asked twice, so the first throw must not use up the request.
  for (const bool idle : {false, true}) {
    try {
      if (idle)
        con.Idle();
      else
        con.Peek();
      ADD_FAILURE() << "the run went on";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 128 + SIGTERM);
    }
  }
}

}  // namespace
}  // namespace vorkel
