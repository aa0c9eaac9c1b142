#pragma once
// A 64-bit checksum of a stream of bytes (XXH64 with seed 0), fed in pieces of any size:
// the same bytes give the same value however they are cut up, so a file can be
// checksummed as it is read block by block. It takes 32 bytes a step in four
// independent lanes, so that checksumming a file costs little beside reading it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorkel {

class ContentChecksum {
 public:
  void Feed(std::string_view bytes);
  std::uint64_t Value() const;

  static std::uint64_t Of(std::string_view bytes) {
    ContentChecksum checksum;
    checksum.Feed(bytes);
    return checksum.Value();
  }

  // The first two of the checksum's five primes; the lanes start from them.
  static constexpr std::uint64_t kPrime1 = 11400714785074694791ull;
  static constexpr std::uint64_t kPrime2 = 14029467366897019727ull;

 private:

  std::array<std::uint64_t, 4> lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  std::array<unsigned char, 32> pending_{};  // the bytes of a stripe not yet complete
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;  // bytes fed
};

}  // namespace vorkel
