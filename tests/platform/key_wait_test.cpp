#include "platform/key_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vorkel {
namespace {

using std::chrono::milliseconds;
using Inputs = std::vector<DecodedInput>;

DecodedInput Key(const KeyStroke& key) {
  DecodedInput d;
  d.key = key;
  return d;
}
const DecodedInput kEsc = Key(ByteKeystroke(27));
const DecodedInput kUp = Key({0, 72, 0});
const DecodedInput kDown = Key({0, 80, 0});

// Moments after the start of a test, on the clock the console reads.
KeyClock::time_point At(int ms) { return KeyClock::time_point{} + milliseconds(ms); }
KeyClock::time_point AtMicroseconds(int us) { return KeyClock::time_point{} + std::chrono::microseconds(us); }

TEST(KeyWait, TheRestOfAKeyWithinTheDefaultWaitIsThatKey) {
  // The ESC of Up, and the rest 60 ms later in a read of its own (a slow link).
  KeyWait keys;
  Inputs out;
  keys.Feed("\033", At(0), out);
  keys.Expire(At(60), out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(keys.Left(At(60)), milliseconds(40));
  keys.Feed("[A", At(60), out);
  EXPECT_EQ(out, (Inputs{kUp}));
  EXPECT_FALSE(keys.Pending());

  // The wait runs from the last read: a key split three ways, each part 80 ms after the
  // one before, is still the key.
  Inputs split;
  keys.Feed("\033", At(1000), split);
  keys.Expire(At(1080), split);
  keys.Feed("[", At(1080), split);
  keys.Expire(At(1160), split);
  keys.Feed("B", At(1160), split);
  EXPECT_EQ(split, (Inputs{kDown}));
}

TEST(KeyWait, ALoneEscActsOnceTheWaitIsOver) {
  KeyWait keys;
  Inputs out;
  keys.Feed("\033", AtMicroseconds(500), out);
  EXPECT_EQ(keys.Left(AtMicroseconds(1000)), milliseconds(100));  // 99.5 ms, rounded up
  keys.Expire(AtMicroseconds(100499), out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(keys.Left(AtMicroseconds(100499)), milliseconds(1));
  keys.Expire(AtMicroseconds(100500), out);
  EXPECT_EQ(out, (Inputs{kEsc}));
  EXPECT_FALSE(keys.Pending());
  EXPECT_EQ(keys.Left(At(200)), milliseconds(0));

  // A key and an Esc in one read: the key at once, the Esc after its own wait.
  Inputs both;
  keys.Feed("\033[A\033", At(1000), both);
  EXPECT_EQ(both, (Inputs{kUp}));
  keys.Expire(At(1099), both);
  EXPECT_EQ(both, (Inputs{kUp}));
  keys.Expire(At(1100), both);
  EXPECT_EQ(both, (Inputs{kUp, kEsc}));

  // Esc and [ with nothing more are Alt+[ once the wait after the [ is over.
  Inputs alt;
  keys.Feed("\033", At(2000), alt);
  keys.Feed("[", At(2060), alt);
  keys.Expire(At(2150), alt);
  EXPECT_TRUE(alt.empty());
  keys.Expire(At(2160), alt);
  EXPECT_EQ(alt, (Inputs{Key(AltByteKeystroke('['))}));
}

TEST(KeyWait, AShortEscdelayMakesTheSplitKeyEsc) {
  // ESCDELAY=10: the ESC of a key split 60 ms apart is Esc, the rest two typed keys.
  KeyWait quick({}, EscapeDelay("10"));
  Inputs out;
  quick.Feed("\033", At(0), out);
  quick.Expire(At(9), out);
  EXPECT_TRUE(out.empty());
  quick.Expire(At(60), out);
  quick.Feed("[A", At(60), out);
  EXPECT_EQ(out, (Inputs{kEsc, Key(ByteKeystroke('[')), Key(ByteKeystroke('A'))}));

  // ESCDELAY=0: no wait at all, but a key read whole is still that key.
  KeyWait none({}, EscapeDelay("0"));
  Inputs now;
  none.Feed("\033[A", At(0), now);
  none.Feed("\033", At(5), now);
  EXPECT_EQ(none.Left(At(5)), milliseconds(0));
  none.Expire(At(5), now);
  EXPECT_EQ(now, (Inputs{kUp, kEsc}));
}

TEST(KeyWait, EscdelayIsMillisecondsInDigitsElseTheDefault) {
  const struct {
    const char* value;
    int milliseconds;
  } cases[] = {
      {nullptr, 100},  // unset
      {"", 100},
      {"10", 10},
      {"0", 0},
      {"250", 250},
      {"0075", 75},
      {"10000", 10000},
      {"10001", 10000},                 // longer than any usable Esc: the longest wait
      {"99999999999999999999999", 10000},  // and no overflow
      {"-5", 100},
      {"+50", 100},
      {" 50", 100},
      {"50 ", 100},
      {"50ms", 100},
      {"0.5", 100},
      {"1e3", 100},
      {"0x20", 100},
      {"fast", 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeDelay(c.value), milliseconds(c.milliseconds)) << (c.value ? c.value : "(unset)");
  }
  EXPECT_EQ(KeyWait().Delay(), milliseconds(100));
}

}  // namespace
}  // namespace vorkel
