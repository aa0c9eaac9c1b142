#include "driver/locate_database.h"

#include "common/text_rules.h"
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
    run.notice = "Could not read the recent directories from " + DisplayPath(path) + ": " + error;
    return {};
  }
  return ParseRecentDirectories(content);
}

void WriteRecentDirectories(RunState& run, const std::string& path, const std::vector<std::string>& entries) {
  std::string error;
  const std::string directory = DirectoryPart(path);
  if ((!directory.empty() && !run.fs.CreateDirectories(directory, error)) ||
      !run.fs.WriteFileAtomically(path, FormatRecentDirectories(entries), error)) {
    run.notice = "Could not save the recent directories to " + DisplayPath(path) + ": " + error;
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

// A directory worth locking: it holds NAME2.DAT, or the journal of a swap that renamed
// it. Other directories (a mistyped path, a home directory) get no lock file.
bool HoldsDatabase(FileSystem& fs, const std::string& directory) {
  return !FindFileIgnoringCase(fs, directory, "NAME2.DAT").empty() ||
         !FindFileIgnoringCase(fs, directory, "VORKEL.SWP").empty();
}

std::string LeadingBlanksRemoved(const std::string& text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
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

std::string LocateDatabase(RunState& run) {
  Ui& ui = run.ui;
  run.menuWindow.left = static_cast<std::int16_t>(38 - static_cast<int>(kTitle.size()) / 2);

  std::string candidate = LeadingBlanksRemoved(run.options.commandTail);
  std::string configPath;
  std::vector<std::string> recent;
  bool fromCommandLine = !candidate.empty();

  for (;;) {
    if (!fromCommandLine) {
      DrawBackground(ui);
      ShowNotice(run);
      if (ProgramPath(run.fs).empty()) {
        ui.text.Print("Failed to find original directory");
        EndProgram(kExitFatal);
      }
      configPath = RecentDirectoriesPath(run.fs);
      recent = ReadRecentDirectories(run, configPath);
      const int k = static_cast<int>(recent.size());

      std::vector<std::string> lines{"1. Open a database          "};
      for (int i = 1; i <= k; ++i)
        lines.push_back(std::to_string(i + 1) + ". " + ShownDirectory(recent[static_cast<std::size_t>(i - 1)]));
      lines.push_back("0. Return to system          ");
      ShowWindow(ui, run.menuWindow, lines, kTitle, run.menuFooter, run.ctx);

      const int result = run.menuWindow.choice;
      if (result == 1) {
        ui.text.Locate(20, 25);
        ui.text.Print("Location of PAF database: ");
        candidate = WithTrailingSlash(Cp437ToUtf8(ReadLine(ui)));
        ui.text.Locate(20, 25);
        ui.text.SetColours(7, 1);
        ui.text.Print(std::string(80, ' '));
      } else if (result >= 2 && result <= k + 1) {
        candidate = recent[static_cast<std::size_t>(result - 2)];
      } else {
        return {};
      }
    }
    candidate = WithTrailingSlash(candidate);

    // The lock comes before everything else done in the directory, the recovery of an
    // interrupted swap included: that swap may be another run's, still going on.
    const char* const noNameFile = "The directory you have selected does not contain NAME2.DAT.";
    std::vector<std::string> refusal;
    if (DirectoryExists(run.fs, candidate) == 0) {
      RefuseCandidate(ui, {"The directory you have selected does not exist."});
    } else if (!HoldsDatabase(run.fs, candidate)) {
      RefuseCandidate(ui, {noNameFile});
    } else if (!LockDatabaseDirectory(run, candidate, refusal)) {
      if (fromCommandLine) {
        refusal.insert(refusal.end(), {"", kNothingChanged});
        StopRun(run, refusal);
      }
      RefuseCandidate(ui, refusal);
    } else {
      RecoverDatabaseDirectory(run, candidate);
      if (FindFileIgnoringCase(run.fs, candidate, "NAME2.DAT").empty()) {
        UnlockDatabaseDirectory(run);
        RefuseCandidate(ui, {noNameFile});
      } else {
        if (fromCommandLine) {
          configPath = RecentDirectoriesPath(run.fs);
          if (!configPath.empty()) recent = ReadRecentDirectories(run, configPath);
        }
        if (!configPath.empty()) {
          MoveToFront(recent, candidate);
          WriteRecentDirectories(run, configPath, recent);
        }
        return candidate;
      }
    }
    fromCommandLine = false;
  }
}

}  // namespace vorkel
