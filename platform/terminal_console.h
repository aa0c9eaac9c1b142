#pragma once
// The terminal back end: presents the screen memory with ncursesw and turns the terminal's
// keys and mouse reports into the PC's keystrokes and mouse reports.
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

#include "platform/console.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_mouse.h"
#include "platform/terminal_palette.h"

namespace vorkel {

struct TerminalOptions {
  bool mouse = true;   // false: no mouse, as --no-mouse asks
  bool quiet = false;  // true: no terminal bell for sounds and refused keys
};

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

 private:
  struct Unopened {};
  TerminalConsole(const TerminalOptions& options, void* curses, Unopened);

  void Setup();
  void CheckInterrupt() const;
  // Reads what the terminal has, waiting up to `waitMilliseconds` for the first code.
  void ReadInput(int waitMilliseconds);
  void TakeMouseEvent();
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

  std::deque<InputReport> queue_;
  AltPrefixDecoder keys_;
  MouseTracker pointer_;

  std::array<Cell, kScreenRows * kScreenColumns> shown_{};
  bool shownValid_ = false;  // false: every cell is sent at the next presentation
  bool tooSmallShown_ = false;
  int cursorMode_ = -1;  // what curs_set() was last given
  Cursor shownCursor_{};
  std::array<bool, 256> glyphNarrow_{};  // glyphs the terminal shows one cell wide
  std::array<short, 16 * 8> pairs_{};    // colour pair of foreground x 8 + background; 0: none yet
  short nextPair_ = 1;
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace vorkel
