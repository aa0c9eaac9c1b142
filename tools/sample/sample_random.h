#pragma once
// The sample generator's random numbers: splitmix64, with its own range reduction, so
// that a seed gives the same database with every compiler and standard library.

#include <cstdint>

namespace vorkel {

class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // A number in 0..n-1; n must be positive. The bias of the reduction is far below
  // anything a sample database could show.
  int Below(int n) { return static_cast<int>((Next() >> 16) % static_cast<std::uint64_t>(n)); }

  // True with the chance of `perMille` in a thousand.
  bool Chance(int perMille) { return Below(1000) < perMille; }

  int Byte() { return static_cast<int>(Next() >> 56); }

 private:
  std::uint64_t state_;
};

}  // namespace vorkel
