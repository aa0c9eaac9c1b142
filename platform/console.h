#pragma once
// The one seam between the program and whatever shows its screen and delivers its input:
// the terminal back end for users, the headless back end for tests.

#include <cstdint>
#include <string>

#include "platform/screen_memory.h"

namespace vorkel {

// A keystroke as the PC keyboard delivers it: a character code (0 for an extended key),
// a scan code and the shift flags (1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt). The
// screens get their keys as this type too, once the reading of input has put them in the
// form they expect (a grey key's character 224 made 0, Alt with a digit under the digit
// key's scan code, and so on).
struct KeyStroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  std::uint8_t shiftFlags = 0;
  bool operator==(const KeyStroke&) const = default;

  // An extended key (function keys, arrows, Alt combinations) has no character and is
  // known by its scan code; any other key by its character.
  bool IsExtended() const { return character == 0; }
  bool IsExtended(std::uint8_t scanCode) const { return character == 0 && scan == scanCode; }
  // The key as text: its character, or character 0 followed by the scan code.
  std::string Text() const {
    return character == 0 ? std::string{'\0', static_cast<char>(scan)} : std::string(1, static_cast<char>(character));
  }
};

// The mouse after one report: the pointer cell, 1-based like every cell of the screen
// (the top left cell until a report says otherwise), and the button bits (1 left,
// 2 right).
struct MouseReport {
  int row = 1;
  int column = 1;
  int buttons = 0;
  bool operator==(const MouseReport&) const = default;

  bool Left() const { return (buttons & 1) != 0; }
  bool Right() const { return (buttons & 2) != 0; }
  bool AnyButton() const { return (buttons & 3) != 0; }
};

// One item of pending input, in the order the user produced it.
struct InputReport {
  // Wheel: one notch of the mouse wheel (the terminal's buttons 4 and 5), at the pointer
  // cell in `mouse`; it holds or lets go of no button.
  enum class Kind { Key, Mouse, Wheel } kind = Kind::Key;
  KeyStroke key;
  MouseReport mouse;
  int wheel = 0;  // Wheel: -1 a notch up (away from the user), +1 a notch down
};

class Console {
 public:
  virtual ~Console() = default;

  ScreenMemory& Screen() { return screen_; }
  const ScreenMemory& Screen() const { return screen_; }

  // The next pending input report, or nullptr when nothing is waiting. Never waits.
  virtual const InputReport* Peek() = 0;
  // Removes the report Peek returned.
  virtual void Pop() = 0;
  // Takes the earliest pending mouse report, wherever it stands among the keystrokes
  // (the mouse is read on its own, without looking at the keyboard); wheel notches are
  // left where they are. False if none.
  virtual bool TakeMouse(MouseReport& report) = 0;
  // Called by a polling loop that found nothing waiting: presents the screen and waits a
  // few milliseconds for input, so that polling does not spin a processor. A back end may
  // end the program here (interrupt, end of a test script).
  virtual void Idle() = 0;

  // Mouse buttons available; 0 means no mouse.
  virtual int MouseButtons() const = 0;
  // True where only monochrome attributes can be shown (NO_COLOR, no colour terminal).
  virtual bool Monochrome() const = 0;

  // The system tick: 18.2 ticks a second from a monotonic clock.
  virtual std::uint32_t Ticks() = 0;

  // A sound effect (the numbers of the screens that ask for one); returns at once.
  virtual void Sound(int effect) = 0;

  // Pushes the screen to the user during a long pass; cheap to call often: back ends
  // present at most about 30 times a second and skip a call that comes sooner.
  virtual void Present() = 0;
  // Pushes the screen to the user now, whenever the last push was: for a state that must
  // be seen (a phase announced, the last state of a pass).
  virtual void PresentNow() = 0;

  // The signal (SIGINT, SIGTERM, SIGHUP) of a stop that was asked for and has not ended
  // the run yet, or 0. Waiting for input ends the run at once on such a stop; a long
  // pass that waits for nothing asks here before it does what cannot be undone.
  virtual int PendingStop() = 0;

 protected:
  ScreenMemory screen_;
};

}  // namespace vorkel
