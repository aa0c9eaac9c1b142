#pragma once
// The wait that tells a lone Esc from the first byte of a key's sequence. The terminal
// sends a key's bytes together, but a slow link (ssh over a busy network, a serial line)
// can split them over reads some tens of milliseconds apart; taken too early, the ESC of
// an arrow key would be Esc, which on the name list and the change review means Proceed.
//
// So whatever the decoder holds back waits for more bytes, counted from the last read:
// 100 ms unless ESCDELAY (milliseconds, as ncurses programs read it) says otherwise. Bytes
// that come within the wait, in however many reads, join what is held; once the wait is
// over with nothing more, what is held is complete as it is (a lone Esc, Alt+[, or a
// cut-off sequence: the unknown key). Time is passed in, so none of this needs a clock.

#include <chrono>
#include <string_view>
#include <vector>

#include "platform/terminal_keys.h"

namespace vorkel {

using KeyClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDefaultEscapeDelay{100};
// The longest wait ESCDELAY may ask for: an Esc that takes longer than this to act is
// no longer a key anyone can use, and a larger number is taken as this one.
constexpr std::chrono::milliseconds kLongestEscapeDelay{10000};

// The wait ESCDELAY asks for (nullptr: unset). A value of decimal digits alone is the
// wait in milliseconds, 0 included, and beyond kLongestEscapeDelay is that; anything else
// (empty, a sign, blanks, units, not a number at all) is ignored for the default.
std::chrono::milliseconds EscapeDelay(const char* escdelay);

class KeyWait {
 public:
  explicit KeyWait(KeyDecoderOptions options = {}, std::chrono::milliseconds delay = kDefaultEscapeDelay);

  // Decodes the bytes of one read made at `now`; what they leave unfinished waits from
  // `now` on.
  void Feed(std::string_view bytes, KeyClock::time_point now, std::vector<DecodedInput>& out);
  // At `now` with nothing more read: what is held is complete once its wait is over.
  void Expire(KeyClock::time_point now, std::vector<DecodedInput>& out);
  // How much longer what is held may wait for more bytes (zero when nothing is held or
  // the wait is over), rounded up to whole milliseconds for poll().
  std::chrono::milliseconds Left(KeyClock::time_point now) const;
  bool Pending() const { return decoder_.Pending(); }
  std::chrono::milliseconds Delay() const { return delay_; }

 private:
  KeyDecoder decoder_;
  std::chrono::milliseconds delay_;
  KeyClock::time_point heldUntil_{};
};

}  // namespace vorkel
