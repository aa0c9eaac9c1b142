#include "platform/headless_console.h"

#include "platform/program_exit.h"
#include "platform/us_keyboard.h"

namespace vorkel {

void HeadlessConsole::PushInput(const InputReport& report) {
  Step step;
  step.report = report;
  script_.push_back(step);
  if (gapMilliseconds_ > 0) Pause(gapMilliseconds_);
}

void HeadlessConsole::Key(KeyStroke key) {
  InputReport report;
  report.kind = InputReport::Kind::Key;
  report.key = key;
  PushInput(report);
}

void HeadlessConsole::Char(std::uint8_t c) { Key(KeyStrokeForCharacter(c)); }

void HeadlessConsole::Type(std::string_view text) {
  for (char c : text) Char(static_cast<std::uint8_t>(c));
}

void HeadlessConsole::Extended(std::uint8_t scanCode, std::uint8_t shiftFlags) {
  Key(ExtendedKey(scanCode, shiftFlags));
}

void HeadlessConsole::PushMouse(int buttons) {
  pointer_.buttons = buttons;
  InputReport report;
  report.kind = InputReport::Kind::Mouse;
  report.mouse = pointer_;
  PushInput(report);
}

void HeadlessConsole::Press(int row, int column, int button) {
  pointer_.row = row;
  pointer_.column = column;
  PushMouse(pointer_.buttons | button);
}

void HeadlessConsole::MoveTo(int row, int column) {
  pointer_.row = row;
  pointer_.column = column;
  PushMouse(pointer_.buttons);
}

void HeadlessConsole::Release() { PushMouse(0); }

void HeadlessConsole::Wheel(int notches, int row, int column) {
  for (int k = 0; k < (notches < 0 ? -notches : notches); ++k) {
    InputReport report;
    report.kind = InputReport::Kind::Wheel;
    report.mouse = MouseReport{row, column, pointer_.buttons};
    report.wheel = notches < 0 ? -1 : 1;
    PushInput(report);
  }
}

void HeadlessConsole::Pause(int milliseconds) {
  Step step;
  step.pause = true;
  step.pauseMilliseconds = milliseconds;
  script_.push_back(step);
}

void HeadlessConsole::EndIfStopPending() const {
  if (pendingStop_ != 0) EndProgram(128 + pendingStop_);
}

const InputReport* HeadlessConsole::Peek() {
  EndIfStopPending();
  if (script_.empty() || script_.front().pause) return nullptr;
  return &script_.front().report;
}

void HeadlessConsole::Pop() {
  if (!script_.empty() && !script_.front().pause) script_.pop_front();
}

bool HeadlessConsole::TakeMouse(MouseReport& report) {
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if (it->pause) return false;  // later input has not happened yet
    if (it->report.kind == InputReport::Kind::Mouse) {
      report = it->report.mouse;
      script_.erase(it);
      return true;
    }
  }
  return false;
}

void HeadlessConsole::Idle() {
  EndIfStopPending();
  ++idleCalls_;
  // A single poll between two screens may find nothing; a program that keeps polling
  // with nothing left to give is waiting for input, and the script has ended.
  if (script_.empty()) {
    if (++idleWithoutScript_ > kIdlesBeforeExhausted) throw ScriptExhausted{};
    milliseconds_ += kIdleMilliseconds;
    return;
  }
  // Each idle poll lasts as long as the terminal back end waits for input; a pause
  // holds the next input back until its time has passed.
  // Input before the first pause has already happened; the pause runs down while the
  // program waits, whether or not it takes that input meanwhile.
  milliseconds_ += kIdleMilliseconds;
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if (!it->pause) continue;
    it->pauseMilliseconds -= kIdleMilliseconds;
    if (it->pauseMilliseconds <= 0) script_.erase(it);
    break;
  }
}

std::uint32_t HeadlessConsole::Ticks() {
  return static_cast<std::uint32_t>(milliseconds_ * 182 / 10000);
}

}  // namespace vorkel
