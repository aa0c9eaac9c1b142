#pragma once
// The terminal back end: presents the screen memory with ncursesw and turns the terminal's
// keys and mouse reports into the PC's keystrokes and mouse reports.
//
// Curses only draws. The input bytes are read here and decoded by KeyDecoder, which reads
// every escape sequence whole; mouse reporting is asked for and ended here too, and the
// cursor's shape is set with the terminal's cursor-style sequence where it has one.
//
// Presentation sends only the cells that changed since the last time and happens whenever
// the program waits for input (Idle), and at most about 30 times a second during a long
// pass (Present). A terminal smaller than 80 x 25 shows a notice instead of the screen
// until it grows; meanwhile keys are not delivered (interrupts still end the run).

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_wait.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_mouse.h"
#include "platform/terminal_palette.h"
#include "platform/terminal_terminfo.h"

namespace vorkel {

struct TerminalOptions {
  bool mouse = true;   // false: no mouse, as --no-mouse asks
  bool quiet = false;  // true: no terminal bell for sounds and refused keys
};

// What the crash handler writes to give the terminal back: mouse reporting off, the
// alternate screen left, plain attributes, keypad mode off, the cursor shown, and the
// terminal's own cursor style where it has cursor styles.
std::string CrashResetSequence(const TerminalDescription& description);

class TerminalConsole : public Console {
 public:
  // Takes over the terminal, or answers nullptr with the reason in `error` when there is
  // no usable one (stdin or stdout not a terminal, TERM unset or dumb, curses refusing).
  static std::unique_ptr<TerminalConsole> Open(const TerminalOptions& options, std::string& error);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Gives the terminal back as it was and prints the screen's text rows (first to last
  // non-blank row, trailing blanks trimmed) so the last screen stays readable in the
  // shell. Safe to call more than once.
  void Close();

  const InputReport* Peek() override;
  void Pop() override;
  bool TakeMouse(MouseReport& report) override;
  void Idle() override;
  int MouseButtons() const override { return mouse_ ? 2 : 0; }
  bool Monochrome() const override { return depth_ == ColourDepth::Monochrome; }
  std::uint32_t Ticks() override;
  void Sound(int effect) override;
  void Present() override;
  void PresentNow() override;
  int PendingStop() override;

 private:
  struct Unopened {};
  TerminalConsole(const TerminalOptions& options, const TerminalDescription& description, void* curses, Unopened);

  void Setup();
  void CheckInterrupt() const;
  // Reads what the terminal has, waiting up to `waitMilliseconds` for the first byte; a
  // sequence or character begun waits for the rest as KeyWait says (key_wait.h).
  void ReadInput(int waitMilliseconds);
  // Reads the bytes waiting, after waiting up to `waitMilliseconds` for the first, and
  // decodes them. False when none came.
  bool ReadBytes(int waitMilliseconds, std::vector<DecodedInput>& decoded);
  void Deliver(const std::vector<DecodedInput>& decoded);
  void HandleSignals();
  void Resize();
  void Suspend();
  void MouseReporting(bool on);
  void Bell();

  bool TooSmall() const;
  void ShowTooSmall();
  void DrawCell(int row, int column, const Cell& cell);
  short PairFor(int foreground, int background);
  void ShowCursor();
  void PrintScreenText() const;

  TerminalOptions options_;
  void* curses_;  // the curses SCREEN
  bool open_ = true;
  bool mouse_ = false;
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::Monochrome;
  TerminalDescription description_;

  std::deque<InputReport> queue_;
  KeyWait keys_;
  MouseTracker pointer_;

  std::array<Cell, kScreenRows * kScreenColumns> shown_{};
  bool shownValid_ = false;  // false: every cell is sent at the next presentation
  bool tooSmallShown_ = false;
  int cursorMode_ = -1;  // what curs_set() was last given
  const std::string* cursorStyle_ = nullptr;  // the cursor-style sequence last chosen
  bool cursorStyleDue_ = false;               // chosen and not sent yet
  Cursor shownCursor_{};
  std::array<bool, 256> glyphNarrow_{};  // glyphs the terminal shows one cell wide
  std::array<short, 16 * 8> pairs_{};    // colour pair of foreground x 8 + background; 0: none yet
  short nextPair_ = 1;
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace vorkel
