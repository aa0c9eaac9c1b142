// The recent-directories file beside the program: the input is the file. Checks the
// reading (at most eight entries, each ending in "/", read back the same once written)
// and the move to the front; then the whole program shows the location menu from it
// (one line per entry, long paths keeping their end) and, in a second run, picks the
// entry the input's bytes name: the file keeps its content unless the entry names the
// database, which then moves to the front; the run ends normally.

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/recent_directories.h"
#include "harness/fuzz_check.h"
#include "harness/show_screen.h"
#include "platform/headless_console.h"
#include "platform/program_exit.h"
#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/memory_file_system.h"

namespace {

using namespace vorkel;
using fuzz::Require;

const std::string kConfig = "/opt/vorkel/vorkel.CFG";

void CheckList(const std::string& content) {
  const std::vector<std::string> entries = ParseRecentDirectories(content);
  Require(entries.size() <= kMaxRecentDirectories, "more than eight recent directories");
  for (const std::string& entry : entries) Require(!entry.empty() && entry.back() == '/', "an entry without its /");
  Require(ParseRecentDirectories(FormatRecentDirectories(entries)) == entries, "the list does not read back");

  for (const std::string& chosen : std::vector<std::string>{"/db/", entries.empty() ? "/x/" : entries.back()}) {
    std::vector<std::string> moved = entries;
    MoveToFront(moved, chosen);
    std::vector<std::string> expected{chosen};
    bool skipped = false;
    for (const std::string& entry : entries) {
      if (entry == chosen && !skipped) {
        skipped = true;
        continue;
      }
      expected.push_back(entry);
    }
    if (expected.size() > kMaxRecentDirectories) expected.resize(kMaxRecentDirectories);
    Require(moved == expected, "moving " + chosen + " to the front lost or reordered entries");
  }
}

// A file system with the program's recent-directories file, a database in /db/ and an
// empty directory /empty/.
void Prepare(testing::MemoryFileSystem& fs, const std::string& content) {
  fs.Put(kConfig, content);
  testing::DatabaseBuilder db;
  db.words = {"NAME"};
  fs.Put("/db/NAME2.DAT", db.NameFile());
  fs.Put("/db/INDIV2.DAT", db.IndividualFile());
  fs.Put("/db/MARR2.DAT", db.MarriageFile());
  fs.MakeDirectory("/empty");
}

void CheckMenu(const std::string& content) {
  testing::MemoryFileSystem fs;
  Prepare(fs, content);
  HeadlessConsole console;
  const fuzz::ShowScreenOnFailure showScreen(console);
  console.Extended(scan::kF1);
  try {
    RunVorkel(console, fs, {});
    fuzz::InvariantBroken("the location menu did not wait for a choice");
  } catch (const HeadlessConsole::ScriptExhausted&) {
  }
  const std::vector<std::string> entries = ParseRecentDirectories(content);
  const ScreenMemory& screen = console.Screen();
  const auto text = [&](int row, std::size_t length) { return screen.RowText(row).substr(21, length); };
  for (std::size_t i = 1; i <= entries.size(); ++i) {
    const std::string shown = DisplayPath(entries[i - 1]);
    const std::string number = std::to_string(i + 1) + ". ";
    const int row = 9 + static_cast<int>(i);
    if (shown.size() <= 54) {
      Require(text(row, number.size() + shown.size()) == number + shown, "menu line " + number + "is not its entry");
    } else {
      Require(text(row, 57) == number + "..." + shown.substr(shown.size() - 51),
              "menu line " + number + "does not end as its long entry");
    }
  }
  const std::string last = "0. Return to system";
  Require(text(10 + static_cast<int>(entries.size()), last.size()) == last, "the menu does not end with Return");
}

void CheckChoice(const std::string& content, const std::uint8_t* data, std::size_t size) {
  testing::MemoryFileSystem fs;
  Prepare(fs, content);
  HeadlessConsole console;
  const fuzz::ShowScreenOnFailure showScreen(console);
  console.Extended(scan::kF1);
  // 0 leaves; 2 to k + 1 pick one of the k entries, which is refused (a key goes back to
  // the menu) or taken (Change the directory goes back to the menu); then Esc leaves.
  const std::size_t k = ParseRecentDirectories(content).size();
  const unsigned pick = std::accumulate(data, data + size, 0u) % static_cast<unsigned>(k + 1);
  console.Char(static_cast<std::uint8_t>(pick == 0 ? '0' : '1' + pick));
  console.Char('4');
  console.Esc();
  int status = -1;
  try {
    status = RunVorkel(console, fs, {});
  } catch (const HeadlessConsole::ScriptExhausted&) {
    fuzz::InvariantBroken("the program waited for input the script did not foresee");
  }
  Require(status == kExitOk, "the run did not end normally");
  // Only an entry naming /db/, which holds NAME2.DAT, is taken and moved to the front.
  std::vector<std::string> expected = ParseRecentDirectories(content);
  const bool taken = pick != 0 && testing::MemoryFileSystem::Normalise(expected[pick - 1]) == "/db";
  if (taken) MoveToFront(expected, std::string(expected[pick - 1]));
  Require(fs.Files().at(kConfig) == (taken ? FormatRecentDirectories(expected) : content),
          taken ? "the chosen directory was not moved to the front of the file" : "a refused choice changed the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  CheckList(content);
  CheckMenu(content);
  CheckChoice(content, data, size);
  return 0;
}
