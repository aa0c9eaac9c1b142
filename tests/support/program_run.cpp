/*
 * Drives RunVorkel with scripted keys on a headless console and builds the databases it works on.
 * The script helpers fill the console before the run starts, and the screen is read from the same
 * console afterwards. ExpectCleanStopThenRebuild joins these parts into a failing run followed by
 * a good one on the same data.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>

#include "platform/us_keyboard.h"
#include "support/screen_text.h"

namespace vorkel::testing {

namespace {

// A header record: the count in columns 2 to 11, then " 0" and blanks, padded with NUL
// bytes to the record length.
std::string Header(int count, std::size_t length) {
  // The digits are padded to nine characters, so `count` may have at most nine digits: the
  // padding's length is unsigned and would wrap. A count of 1 gives a blank, "1", eight blanks,
  // then " 0".
  std::string digits = std::to_string(count);
  std::string header = " " + digits + std::string(9 - digits.size(), ' ') + " 0         ";
  header.resize(length, '\0');
  return header;
}

}  // namespace

// Members are initialised in the order of their declaration, so `home` must stay declared before
// `fs`, whose path is made from it.
ProgramRun::ProgramRun(int mouseButtons, bool monochrome)
    : console(mouseButtons, monochrome), fs(home.MakeDirectory("bin") + "vorkel") {}

void ProgramRun::WriteConfig(const std::vector<std::string>& lines) const {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  home.Write("bin/vorkel.CFG", content);
}

RunOutcome ProgramRun::Run(const std::string& directoryArgument) {
  RunOptions options;
  options.directoryArgument = directoryArgument;
  return Run(options);
}

RunOutcome ProgramRun::Run(const RunOptions& options) {
  // Running out of script unwinds the program from its wait for input and becomes an empty status;
  // other exceptions reach the test. The console outlives the run, so its screen can still be
  // read.
  try {
    return RunOutcome{RunVorkel(console, fs, options)};
  } catch (const HeadlessConsole::ScriptExhausted&) {
    return RunOutcome{std::nullopt};
  }
}

std::string ProgramRun::Text(int row, int column, int length) const {
  // Columns count from 1: column 5 with length 4 takes indices 4 to 7. A length past the row's end
  // is cut short.
  return Row(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

std::string ProgramRun::Frame(int first, int last) const { return ScreenRows(Screen(), first, last); }

void WriteMinimalDatabase(const TempDir& dir, const std::string& subdirectory) {
  const std::string prefix = subdirectory.empty() ? "" : subdirectory + "/";
  std::string name = Header(1, 21);
  std::string root(21, '\0');
  // Overwrites bytes 2 to 5 in place, so the record stays 21 bytes long, the same as the header
  // before it.
  root.replace(2, 4, "NAME");
  dir.Write(prefix + "NAME2.DAT", name + root);
  dir.Write(prefix + "INDIV2.DAT", Header(0, 92));
  dir.Write(prefix + "MARR2.DAT", Header(0, 28));
}

void ProceedFromEditor(HeadlessConsole& console) {
  console.Pause(1000);  // the loading phases run meanwhile
  console.Esc();
}

void WriteGeneratedDatabase(const TempDir& data, const SampleOptions& options) {
  std::string error;
  PosixFileSystem files(data.Path() + "make_sample_db");
  EXPECT_TRUE(WriteSampleDatabase(files, data.Path() + "paf", options, error)) << error;
}

void ScriptRebuildWithoutEdits(HeadlessConsole& console, const std::string& directory) {
  TypeDirectory(console, directory);
  console.Char('0');
  ProceedFromEditor(console);
  console.Pause(1000);
  console.Char(' ');
}

std::string ExpectCleanStopThenRebuild(const TempDir& data, const std::function<void(FaultyFileSystem&)>& fault,
                                       const std::string& message) {
  // Only `data` is compared. What a run writes beside the program goes to the ProgramRun's own
  // home, so it cannot upset the comparison.
  const auto before = data.Snapshot();
  ProgramRun failing;
  FaultyFileSystem disk(failing.fs);
  fault(disk);
  ScriptRebuildWithoutEdits(failing.console, data.Path() + "paf");
  // Called directly because ProgramRun::Run would use the plain file system instead of `disk`. A
  // script that runs out here therefore throws into the test.
  EXPECT_EQ(RunVorkel(failing.console, disk, RunOptions{}), 1);
  const std::string screen = failing.Frame();
  EXPECT_NE(screen.find(message), std::string::npos) << screen;
  EXPECT_EQ(data.Snapshot(), before);

  // A new ProgramRun brings a fresh console and home, so only the database and the process's own
  // state carry over from the failed run.
  ProgramRun again;
  ScriptRebuildWithoutEdits(again.console, data.Path() + "paf");
  EXPECT_EQ(RunVorkel(again.console, again.fs, RunOptions{}), 0);
  EXPECT_NE(again.Frame().find("VORKEL has finished."), std::string::npos) << again.Frame();
  return screen;
}

void TypeDirectory(HeadlessConsole& console, const std::string& directory) {
  console.Extended(scan::kF1);
  console.Char('1');
  console.Type(directory);
  // Enter has to end the path: the next key ScriptRebuildWithoutEdits sends, 0, is meant for the
  // rules menu.
  console.Enter();
}

}  // namespace vorkel::testing
