// What reaches the user's screen during a whole run when every pass is over sooner
// than a terminal's frame interval: only the frames the program presents at once. The
// status window of every phase, and the last state of every progress meter, must be
// among them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/database_builder.h"
#include "support/program_run.h"

namespace vorkel::testing {
namespace {

TEST(Presentation, EveryPhaseIsAnnouncedAndEveryMeterEndsOnScreen) {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "JONES", "BROWN", "GREEN"};
  for (int i = 0; i < 7; ++i) db.individuals.push_back(PersonWith({2, 3}));
  db.marriages = {CoupleWith({4}), CoupleWith({2}), CoupleWith({0})};
  TempDir data;
  const std::string dir = db.WriteTo(data);

  ProgramRun run;
  run.console.SkipBoundedPresents();
  struct Frame {
    std::string status, meter;
  };
  std::vector<Frame> frames;
  run.console.onPresent = [&](const ScreenMemory& screen) {
    const std::string row22 = screen.RowText(22);
    const auto left = row22.find('\xB3'), right = row22.rfind('\xB3');
    std::string status = left == right ? "" : row22.substr(left + 2, right - left - 3);
    std::string meter = screen.RowText(25);
    meter.erase(meter.find_last_not_of(' ') + 1);
    frames.push_back({status, meter});
  };
  TypeDirectory(run.console, dir);
  run.console.Char('0');
  ProceedFromEditor(run.console);
  ASSERT_EQ(run.Run().status, 0);
  ASSERT_EQ(run.Row(7).substr(0, 20), "VORKEL has finished.");

  const std::string full = "  100 " + std::string(50, '\xDF');
  struct Phase {
    const char* status;
    bool meter;
  };
  const Phase phases[] = {
      {"Gathering information", true},
      {"Search each individual and count the names", true},
      {"Search the marriages and count the names", true},
      {"Alphabetizing the names", false},
      {"Re-ordering the names", false},
      {"Establishing the new order of names", false},
      {"Establishing the new INDIV2.DAT", true},
      {"Establishing the new MARR2.DAT", true},
      {"Clearing names no longer required", false},
      {"Alphabetizing the names", false},
      {"Developing new left and right links", false},
      {"Writing the new NAME2.DAT file", true},
  };
  // Each phase in order: a frame with its status window and, where it has a meter, a
  // frame with the same window and the meter at 100 % (its last state).
  std::size_t at = 0;
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.status);
    while (at < frames.size() && frames[at].status != phase.status) ++at;
    ASSERT_LT(at, frames.size()) << "no frame shows the status window";
    if (!phase.meter) continue;
    while (at < frames.size() && frames[at].status == phase.status && frames[at].meter != full) ++at;
    ASSERT_TRUE(at < frames.size() && frames[at].status == phase.status) << "the meter's 100 % is never shown";
  }
}

}  // namespace
}  // namespace vorkel::testing
