// Fuzz target for the terminal key decoder: arbitrary bytes, fed in arbitrary reads with
// the Alt delay passing at arbitrary points, must never crash it, and must keep its
// promises:
//   - Esc comes only from the delay passing right after a lone Esc byte, never from a
//     read (so no sequence with bytes after its Esc is ever taken for Esc);
//   - how the bytes between two delays are split into reads changes nothing;
//   - after the delay nothing is held back;
//   - every item of output stands for at least one byte or one delay;
//   - mouse reports name only the buttons the PC mouse has.
//
// Input layout: byte 0 chooses the options (bit 0 UTF-8, bit 1 mouse reports), byte 1
// seeds the choice of read boundaries and delays, the rest is what the terminal sends.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/terminal_keys.h"

namespace {

using vorkel::DecodedInput;
using vorkel::KeyDecoder;
using vorkel::KeyDecoderOptions;
using vorkel::KeyStroke;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Where reads end and where the delay passes, chosen from the seed.
struct Cuts {
  std::vector<bool> readEnds;  // a read ends after byte i
  std::vector<bool> delays;    // and then the delay passes
};

Cuts ChooseCuts(std::uint8_t seed, std::size_t size) {
  Cuts cuts{std::vector<bool>(size), std::vector<bool>(size)};
  std::uint32_t state = 0x9E3779B9u ^ (static_cast<std::uint32_t>(seed) * 0x01000193u);
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 24;
    cuts.delays[i] = r % 16 == 0;
    cuts.readEnds[i] = cuts.delays[i] || r % 3 == 0;
  }
  return cuts;
}

bool IsEsc(const DecodedInput& d) {
  return d.kind == DecodedInput::Kind::Key && d.key == KeyStroke{27, 1, 0};
}

// Decodes the stream, ending reads where `readEnds` says and letting the delay pass where
// `delays` says, and at the end. Checks the promises about Esc and pending bytes.
std::vector<DecodedInput> Run(const KeyDecoderOptions& options, std::string_view stream,
                              const std::vector<bool>& readEnds, const std::vector<bool>& delays) {
  KeyDecoder decoder(options);
  std::vector<DecodedInput> out;
  std::size_t start = 0;
  std::size_t expiries = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const bool last = i + 1 == stream.size();
    if (!readEnds[i] && !last) continue;
    const std::size_t before = out.size();
    decoder.Feed(stream.substr(start, i + 1 - start), out);
    for (std::size_t k = before; k < out.size(); ++k) Require(!IsEsc(out[k]));
    start = i + 1;
    if (delays[i] || last) {
      const std::size_t held = out.size();
      decoder.Expire(out);
      ++expiries;
      Require(!decoder.Pending());
      for (std::size_t k = held; k < out.size(); ++k) {
        if (IsEsc(out[k])) Require(out.size() == held + 1 && stream[i] == '\033');
      }
    }
  }
  Require(out.size() <= stream.size() + expiries);
  for (const DecodedInput& d : out) {
    if (d.kind == DecodedInput::Kind::Mouse) Require(d.mouse.button >= 0 && d.mouse.button <= 3);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  KeyDecoderOptions options;
  options.utf8 = (data[0] & 1) != 0;
  options.mouse = (data[0] & 2) != 0;
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);
  const Cuts cuts = ChooseCuts(data[1], stream.size());

  const auto chopped = Run(options, stream, cuts.readEnds, cuts.delays);
  // The same bytes and delays with one read between two delays.
  const auto whole = Run(options, stream, cuts.delays, cuts.delays);
  Require(chopped == whole);
  return 0;
}
