#include "platform/key_wait.h"

#include <algorithm>
#include <utility>

namespace vorkel {

std::chrono::milliseconds EscapeDelay(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscapeDelay;
  const long long longest = kLongestEscapeDelay.count();
  long long value = 0;
  for (const char* c = escdelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return kDefaultEscapeDelay;
    value = std::min(longest + 1, value * 10 + (*c - '0'));  // no overflow, however long
  }
  return std::chrono::milliseconds(std::min(value, longest));
}

KeyWait::KeyWait(KeyDecoderOptions options, std::chrono::milliseconds delay)
    : decoder_(std::move(options)), delay_(std::clamp(delay, std::chrono::milliseconds(0), kLongestEscapeDelay)) {}

void KeyWait::Feed(std::string_view bytes, KeyClock::time_point now, std::vector<DecodedInput>& out) {
  decoder_.Feed(bytes, out);
  if (decoder_.Pending()) heldUntil_ = now + delay_;
}

void KeyWait::Expire(KeyClock::time_point now, std::vector<DecodedInput>& out) {
  if (decoder_.Pending() && now >= heldUntil_) decoder_.Expire(out);
}

std::chrono::milliseconds KeyWait::Left(KeyClock::time_point now) const {
  if (!decoder_.Pending() || now >= heldUntil_) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(heldUntil_ - now);
}

}  // namespace vorkel
