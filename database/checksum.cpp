/*
 * Computes the checksum over bytes that arrive in pieces. Feed mixes each full 32-byte stripe into
 * the four lanes and keeps the rest, always fewer than 32 bytes between calls, in pending_. Value
 * folds the lanes, the total length and that rest into the result. It changes no member, so it can
 * be asked midway and feeding can go on afterwards.
 */
#include "database/checksum.h"

#include <bit>
#include <cstring>

namespace vorkel {
namespace {

constexpr std::uint64_t kPrime1 = ContentChecksum::kPrime1;
constexpr std::uint64_t kPrime2 = ContentChecksum::kPrime2;
constexpr std::uint64_t kPrime3 = 1609587929392839161ull;
constexpr std::uint64_t kPrime4 = 9650029242287828579ull;
constexpr std::uint64_t kPrime5 = 2870177450012600261ull;

// The numbers are read low byte first, whatever the host.
std::uint64_t Read64(const unsigned char* p) {
  std::uint64_t value;
  // Copied rather than read through a cast pointer, since p may stand at any alignment.
  std::memcpy(&value, p, 8);
  return std::endian::native == std::endian::little ? value : __builtin_bswap64(value);
}

std::uint32_t Read32(const unsigned char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, 4);
  return std::endian::native == std::endian::little ? value : __builtin_bswap32(value);
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t input) {
  return std::rotl(lane + input * kPrime2, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t lane) {
  return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

}  // namespace

// Fed 40 bytes and then 30, the first call takes one stripe and leaves 8 pending; the second adds
// 24 to complete a stripe and leaves 6.
void ContentChecksum::Feed(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  total_ += n;
  // The lanes are kept in locals while the stripes are taken: as members they would be
  // stored back after every stripe, since the bytes read might alias them.
  std::uint64_t v0 = lanes_[0], v1 = lanes_[1], v2 = lanes_[2], v3 = lanes_[3];
  const auto stripe = [&](const unsigned char* s) {
    v0 = Round(v0, Read64(s));
    v1 = Round(v1, Read64(s + 8));
    v2 = Round(v2, Read64(s + 16));
    v3 = Round(v3, Read64(s + 24));
  };
  if (pendingSize_ > 0) {
    const std::size_t take = std::min(n, pending_.size() - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, p, take);
    pendingSize_ += take;
    p += take;
    n -= take;
    // Leaving here without storing the lanes back is right, because no stripe has been taken in
    // this call yet.
    if (pendingSize_ < pending_.size()) return;
    stripe(pending_.data());
    pendingSize_ = 0;
  }
  for (; n >= 32; p += 32, n -= 32) stripe(p);
  lanes_ = {v0, v1, v2, v3};
  // Nothing is pending at this point, so the tail, under 32 bytes, goes to the start of the
  // buffer.
  std::memcpy(pending_.data(), p, n);
  pendingSize_ = n;
}

std::uint64_t ContentChecksum::Value() const {
  std::uint64_t hash;
  // Below 32 bytes no stripe was ever taken and the lanes still hold their starting values, so the
  // hash starts from a prime instead.
  if (total_ >= 32) {
    hash = std::rotl(lanes_[0], 1) + std::rotl(lanes_[1], 7) + std::rotl(lanes_[2], 12) + std::rotl(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_) hash = Merge(hash, lane);
  } else {
    hash = kPrime5;
  }
  hash += total_;
  const unsigned char* p = pending_.data();
  std::size_t n = pendingSize_;
  // The rest is taken in steps of 8, 4 and 1 bytes: 15 pending bytes make one step of 8, one of 4
  // and three of 1.
  for (; n >= 8; p += 8, n -= 8) hash = std::rotl(hash ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (n >= 4) {
    hash = std::rotl(hash ^ (std::uint64_t{Read32(p)} * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
    n -= 4;
  }
  for (; n > 0; ++p, --n) hash = std::rotl(hash ^ (*p * kPrime5), 11) * kPrime1;
  // A multiplication carries the influence of a bit only upwards; the right shifts between them
  // bring the high bits down to the low ones.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

}  // namespace vorkel
