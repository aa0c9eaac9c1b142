#pragma once
// The test back end: a script of keystrokes, mouse actions and pauses, a readable screen,
// the sounds asked for and a clock that only the script moves. When the program waits
// for input after the script has run out, the run ends with ScriptExhausted.

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/us_keyboard.h"

namespace vorkel {

class HeadlessConsole : public Console {
 public:
  // Thrown from Idle() when the program keeps waiting for input (fifty polls in a row)
  // and nothing is left to give.
  struct ScriptExhausted {};

  explicit HeadlessConsole(int mouseButtons = 2, bool monochrome = false)
      : mouseButtons_(mouseButtons), monochrome_(monochrome) {}

  // --- the script, in order ---
  // Each keystroke and mouse action is followed by this pause, as a person's are: a
  // screen that discards a typed-ahead key finds none waiting. 0 types everything ahead.
  void SetGap(int milliseconds) { gapMilliseconds_ = milliseconds; }

  void Key(KeyStroke key);
  void Char(std::uint8_t c);               // a typed character with its US scan code
  void Type(std::string_view cp437text);   // each character in turn
  void Extended(std::uint8_t scanCode, std::uint8_t shiftFlags = 0);
  void Enter() { Char(key_char::kEnter); }
  void Esc() { Char(key_char::kEsc); }
  // Mouse: press a button (1 left, 2 right) at a cell and keep it held; move while held;
  // release every button where the pointer is.
  void Press(int row, int column, int button = 1);
  void MoveTo(int row, int column);
  void Release();
  // Notches of the mouse wheel at a cell: negative up, positive down, one report each.
  void Wheel(int notches, int row = 10, int column = 40);
  // A left click: press and release at a cell.
  void Click(int row, int column) {
    Press(row, column);
    Release();
  }
  // No input for this long: the next input arrives once the program has waited (polled
  // with nothing to take) for that much time, 10 ms an idle poll.
  void Pause(int milliseconds);
  // A stop by `signal` is asked for now, as by a signal the terminal back end notes:
  // PendingStop answers it, and the next look for input ends the run with 128 + signal.
  // Tests call it from a callback (onPresent) to stop the program at a chosen moment.
  void RequestStop(int signal) { pendingStop_ = signal; }

  // --- what the program did ---
  const std::vector<int>& Sounds() const { return sounds_; }
  int IdleCalls() const { return idleCalls_; }
  std::uint64_t Milliseconds() const { return milliseconds_; }
  bool ScriptDone() const { return script_.empty(); }

  // --- Console ---
  const InputReport* Peek() override;
  void Pop() override;
  bool TakeMouse(MouseReport& report) override;
  void Idle() override;
  int MouseButtons() const override { return mouseButtons_; }
  bool Monochrome() const override { return monochrome_; }
  std::uint32_t Ticks() override;
  void Sound(int effect) override { sounds_.push_back(effect); }
  void Present() override {
    if (onPresent && !skipBoundedPresents_) onPresent(screen_);
  }
  void PresentNow() override {
    if (onPresent) onPresent(screen_);
  }
  // Called whenever the program pushes the screen out (Present or PresentNow).
  std::function<void(const ScreenMemory&)> onPresent;
  // Drops every Present() as a terminal drops those that come within its frame interval
  // of the last frame, so that onPresent sees what a user sees when each pass is over
  // sooner than one frame interval: only the PresentNow() frames.
  void SkipBoundedPresents(bool skip = true) { skipBoundedPresents_ = skip; }
  int PendingStop() override { return pendingStop_; }

 private:
  struct Step {
    bool pause = false;
    int pauseMilliseconds = 0;
    InputReport report;
  };
  void PushMouse(int buttons);
  void PushInput(const InputReport& report);
  // Ends the run as the terminal back end does when a stop is pending.
  void EndIfStopPending() const;

  int gapMilliseconds_ = 50;
  bool skipBoundedPresents_ = false;
  int mouseButtons_;
  bool monochrome_;
  std::deque<Step> script_;
  MouseReport pointer_;  // the pointer as the script leaves it
  std::vector<int> sounds_;
  static constexpr int kIdlesBeforeExhausted = 50;
  static constexpr int kIdleMilliseconds = 10;
  int idleCalls_ = 0;
  int idleWithoutScript_ = 0;
  std::uint64_t milliseconds_ = 0;
  int pendingStop_ = 0;
};

}  // namespace vorkel
