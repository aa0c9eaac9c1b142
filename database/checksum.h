#pragma once
// A 64-bit FNV-1a checksum of a stream of bytes, fed in pieces of any size: the same
// bytes give the same value however they are cut up, so a file can be checksummed as it
// is read block by block.

#include <cstdint>
#include <string_view>

namespace vorkel {

class ContentChecksum {
 public:
  void Feed(std::string_view bytes) {
    for (const char byte : bytes) {
      value_ ^= static_cast<std::uint8_t>(byte);
      value_ *= kPrime;
    }
  }
  std::uint64_t Value() const { return value_; }

  static std::uint64_t Of(std::string_view bytes) {
    ContentChecksum checksum;
    checksum.Feed(bytes);
    return checksum.Value();
  }

 private:
  static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
  static constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t value_ = kOffsetBasis;
};

}  // namespace vorkel
