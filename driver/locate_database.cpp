#include "driver/locate_database.h"

#include <optional>

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/database_lock.h"
#include "driver/driver.h"
#include "driver/fixed_screens.h"
#include "driver/rebuild_phases.h"
#include "driver/recent_directories.h"
#include "driver/stop_screen.h"
#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "ui/input.h"
#include "ui/line_input.h"
#include "ui/window.h"

namespace vorkel {
namespace {

const std::string kTitle = " Where is the PAF database located? ";
// With the menu at column 20 a line may hold 57 characters; "9. " leaves 54 for the path.
constexpr std::size_t kMaxShownDirectory = 54;

// A directory as a menu shows it: long ones keep their end, which tells them apart.
std::string ShownDirectory(const std::string& directory) {
  const std::string shown = DisplayPath(directory);
  if (shown.size() <= kMaxShownDirectory) return shown;
  return "..." + shown.substr(shown.size() - (kMaxShownDirectory - 3));
}

std::vector<std::string> ReadRecentDirectories(RunState& run, const std::string& path) {
  if (path.empty() || !FileExists(run.fs, path)) return {};
  std::string content, error;
  if (!run.fs.ReadFile(path, content, error)) {
    run.screen.notice = "Could not read the recent directories from " + DisplayPath(path) + ": " + error;
    return {};
  }
  return ParseRecentDirectories(content);
}

void WriteRecentDirectories(RunState& run, const std::string& path, const std::vector<std::string>& entries) {
  std::string error;
  const std::string directory = DirectoryPart(path);
  if ((!directory.empty() && !run.fs.CreateDirectories(directory, error)) ||
      !run.fs.WriteFileAtomically(path, FormatRecentDirectories(entries), error)) {
    run.screen.notice = "Could not save the recent directories to " + DisplayPath(path) + ": " + error;
  }
}

// The message screen after a failed check; back to the menu after a key.
void RefuseCandidate(Ui& ui, const std::vector<std::string>& message) {
  ui.text.Clear();
  for (const std::string& line : message) ui.text.PrintLine(line);
  ui.text.PrintLine();
  ui.text.PrintLine("Hit any key to try again.");
  WaitKeyCode(ui);
  ui.text.Clear();
}

std::string LeadingBlanksRemoved(const std::string& text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The recent-directories file and its entries as last read.
struct RecentList {
  std::string path;  // empty: not read yet, or the program's own path is unknown
  std::vector<std::string> entries;
};

// What the check of a candidate directory came to.
enum class CandidateCheck {
  kAccepted,  // locked, recovered where needed, and holding NAME2.DAT
  kRefused,   // the user has been told why; the menu comes next
  kEnded,     // the run ends
};

// The location menu: the recent directories, a typed one, or leaving. Sets `chosen` to
// the directory picked or typed, or ends the run: when the user leaves the program, or
// when the program's own path cannot be found.
PhaseEnd ChooseDirectory(RunState& run, RecentList& recent, std::string& chosen) {
  Ui& ui = run.ui;
  DrawBackground(ui);
  ShowNotice(ui, run.screen);
  if (ProgramPath(run.fs).empty()) {
    ui.text.Print("Failed to find original directory");
    return RunEnd::AtOnce(kExitFatal);
  }
  recent.path = RecentDirectoriesPath(run.fs);
  recent.entries = ReadRecentDirectories(run, recent.path);
  const int k = static_cast<int>(recent.entries.size());

  std::vector<std::string> lines{"1. Open a database          "};
  for (int i = 1; i <= k; ++i)
    lines.push_back(std::to_string(i + 1) + ". " + ShownDirectory(recent.entries[static_cast<std::size_t>(i - 1)]));
  lines.push_back("0. Return to system          ");
  ShowWindow(ui, run.screen.menuWindow, lines, kTitle, run.screen.menuFooter);

  const int result = run.screen.menuWindow.choice;
  if (result == 1) {
    ui.text.Locate(20, 25);
    ui.text.Print("Location of PAF database: ");
    std::string typed = WithTrailingSlash(Cp437ToUtf8(ReadLine(ui)));
    ui.text.Locate(20, 25);
    ui.text.SetColours(7, 1);
    ui.text.Print(std::string(80, ' '));
    chosen = std::move(typed);
    return std::nullopt;
  }
  if (result < 2 || result > k + 1) return RunEnd::Normal();
  chosen = recent.entries[static_cast<std::size_t>(result - 2)];
  return std::nullopt;
}

// Checks a candidate directory (ending in "/"): it exists, holds a database, can be
// locked, and still holds NAME2.DAT once an interrupted swap found there is finished or
// undone. A refusal is shown and waits for a key; a lock refused for a directory from
// the command line stops the run instead (`end`), and so does a recovery that fails.
CandidateCheck CheckCandidate(RunState& run, const std::string& candidate, bool fromCommandLine, PhaseEnd& end) {
  const char* const noNameFile = "The directory you have selected does not contain NAME2.DAT.";
  if (!DirectoryExists(run.fs, candidate)) {
    RefuseCandidate(run.ui, {"The directory you have selected does not exist."});
    return CandidateCheck::kRefused;
  }
  if (!HoldsDatabase(run.fs, candidate)) {
    RefuseCandidate(run.ui, {noNameFile});
    return CandidateCheck::kRefused;
  }
  // The lock comes before everything else done in the directory, the recovery of an
  // interrupted swap included: that swap may be another run's, still going on.
  std::vector<std::string> refusal;
  if (!LockDatabaseDirectory(run.fs, run.database, candidate, refusal)) {
    if (fromCommandLine) {
      refusal.insert(refusal.end(), {"", kNothingChanged});
      end = RunEnd::Stop(std::move(refusal));
      return CandidateCheck::kEnded;
    }
    RefuseCandidate(run.ui, refusal);
    return CandidateCheck::kRefused;
  }
  if ((end = RecoverDatabaseDirectory(run, candidate))) return CandidateCheck::kEnded;
  if (FindFileIgnoringCase(run.fs, candidate, kNameDatFile).empty()) {
    UnlockDatabaseDirectory(run.database);
    RefuseCandidate(run.ui, {noNameFile});
    return CandidateCheck::kRefused;
  }
  return CandidateCheck::kAccepted;
}

// Puts the accepted directory first in the recent directories and saves them. A
// directory from the command line finds the list not read yet.
void RememberDirectory(RunState& run, RecentList& recent, const std::string& directory, bool fromCommandLine) {
  if (fromCommandLine) {
    recent.path = RecentDirectoriesPath(run.fs);
    if (!recent.path.empty()) recent.entries = ReadRecentDirectories(run, recent.path);
  }
  if (recent.path.empty()) return;
  MoveToFront(recent.entries, directory);
  WriteRecentDirectories(run, recent.path, recent.entries);
}

}  // namespace

std::string RecentDirectoriesPath(FileSystem& fs) {
  const std::string program = ProgramPath(fs);
  if (program.empty()) return {};
  const std::string beside = ConfigurationFileName(program);
  const std::string programDirectory = DirectoryPart(beside);
  if (fs.IsWritableDirectory(programDirectory.empty() ? "." : programDirectory)) return beside;
  std::string base = fs.Environment("XDG_CONFIG_HOME").value_or("");
  if (base.empty() || base.front() != '/') base = fs.Environment("HOME").value_or("") + "/.config";
  return base + "/vorkel/" + BaseName(beside);
}

PhaseEnd LocateDatabase(RunState& run, std::string& directory) {
  run.screen.menuWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(kTitle.size()) / 2);

  std::string candidate = LeadingBlanksRemoved(run.options.directoryArgument);
  bool fromCommandLine = !candidate.empty();
  RecentList recent;
  for (;;) {
    if (!fromCommandLine)
      if (PhaseEnd end = ChooseDirectory(run, recent, candidate)) return end;
    candidate = WithTrailingSlash(candidate);
    PhaseEnd end;
    switch (CheckCandidate(run, candidate, fromCommandLine, end)) {
      case CandidateCheck::kAccepted:
        RememberDirectory(run, recent, candidate, fromCommandLine);
        directory = std::move(candidate);
        return std::nullopt;
      case CandidateCheck::kEnded: return end;
      case CandidateCheck::kRefused: break;
    }
    fromCommandLine = false;
  }
}

}  // namespace vorkel
