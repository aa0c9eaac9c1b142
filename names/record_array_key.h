#pragma once
// Keys of record-array elements: checking a requested key against the element size and
// comparing two elements by it. Comparators are small value types so that the sort and
// the searches are instantiated once per key kind and compare without indirection.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "names/record_array.h"

namespace vorkel::record_array_internal {

enum class KeyKind { kTextFolded, kTextExact, kInteger16, kInteger32, kInteger64, kFloat32, kFloat64 };

// A key that fits its element: offset and length in bytes, 0-based.
struct ResolvedKey {
  KeyKind kind;
  std::size_t offset;
  std::size_t length;
};

// The key as it lies in elements of elementSize bytes, or nothing when the key is not
// usable: a length its type does not accept, or a key not wholly inside the element.
std::optional<ResolvedKey> ResolveKey(const RecordKey& key, std::size_t elementSize);

// Each of A-Z maps to its lower-case letter, every other byte to itself.
inline constexpr std::array<std::uint8_t, 256> kFoldTable = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<std::uint8_t>((c >= 'A' && c <= 'Z') ? c + 32 : c);
  return table;
}();

template <class T>
T LoadLittleEndian(const std::uint8_t* p) {
  using U = std::make_unsigned_t<T>;
  U value = 0;
  for (std::size_t k = 0; k < sizeof(U); ++k) value |= static_cast<U>(U{p[k]} << (8 * k));
  return static_cast<T>(value);
}

template <class T>
int Sign(T a, T b) {
  return (a < b) ? -1 : (b < a) ? 1 : 0;
}

// Eight bytes at once with each of A-Z turned into its lower-case letter (bytes from
// 128 up are left alone, like every other byte).
inline std::uint64_t FoldEightBytes(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t low7 = x & (0x7F * kOnes);
  const std::uint64_t aboveZ = low7 + (0x7F - 'Z') * kOnes;  // top bit: byte above 'Z'
  const std::uint64_t fromA = low7 + (0x80 - 'A') * kOnes;   // top bit: byte from 'A' up
  const std::uint64_t upper = fromA & ~aboveZ & ~x & (0x80 * kOnes);
  return x | (upper >> 2);
}

// Every comparator answers <0, 0 or >0 for two element addresses.
struct TextFoldedCompare {
  std::size_t offset;
  std::size_t length;
  int operator()(const std::uint8_t* a, const std::uint8_t* b) const {
    a += offset;
    b += offset;
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Loaded little-endian, the first byte is the lowest; byte-swapped, the words
      // compare as their bytes do in order.
      for (; k + 8 <= length; k += 8) {
        std::uint64_t wa, wb;
        std::memcpy(&wa, a + k, 8);
        std::memcpy(&wb, b + k, 8);
        if (wa == wb) continue;
        wa = __builtin_bswap64(FoldEightBytes(wa));
        wb = __builtin_bswap64(FoldEightBytes(wb));
        if (wa != wb) return wa < wb ? -1 : 1;
      }
    }
    for (; k < length; ++k) {
      int d = int{kFoldTable[a[k]]} - int{kFoldTable[b[k]]};
      if (d != 0) return d;
    }
    return 0;
  }
};

struct TextExactCompare {
  std::size_t offset;
  std::size_t length;
  int operator()(const std::uint8_t* a, const std::uint8_t* b) const {
    return std::memcmp(a + offset, b + offset, length);
  }
};

template <class T>
struct IntegerCompare {
  std::size_t offset;
  int operator()(const std::uint8_t* a, const std::uint8_t* b) const {
    return Sign(LoadLittleEndian<T>(a + offset), LoadLittleEndian<T>(b + offset));
  }
};

// IEEE values by numeric value, so -0 equals +0. NaNs have no numeric order; they are
// taken as equal to each other and above every number, so that a sort still ends in
// order and always ends.
template <class F, class Bits>
struct FloatCompare {
  std::size_t offset;
  int operator()(const std::uint8_t* a, const std::uint8_t* b) const {
    F x = std::bit_cast<F>(LoadLittleEndian<Bits>(a + offset));
    F y = std::bit_cast<F>(LoadLittleEndian<Bits>(b + offset));
    if (x < y) return -1;
    if (y < x) return 1;
    if (x == y) return 0;
    return int{x != x} - int{y != y};
  }
};

// Reverses a comparator; equal keys stay equal.
template <class Compare>
struct Reversed {
  Compare compare;
  int operator()(const std::uint8_t* a, const std::uint8_t* b) const { return compare(b, a); }
};

// Calls visit with the comparator for key (reversed when descending).
template <class Visit>
decltype(auto) WithComparator(const ResolvedKey& key, bool descending, Visit&& visit) {
  auto pass = [&](auto compare) -> decltype(auto) {
    if (descending) return visit(Reversed<decltype(compare)>{compare});
    return visit(compare);
  };
  switch (key.kind) {
    case KeyKind::kTextFolded: return pass(TextFoldedCompare{key.offset, key.length});
    case KeyKind::kTextExact: return pass(TextExactCompare{key.offset, key.length});
    case KeyKind::kInteger16: return pass(IntegerCompare<std::int16_t>{key.offset});
    case KeyKind::kInteger32: return pass(IntegerCompare<std::int32_t>{key.offset});
    case KeyKind::kInteger64: return pass(IntegerCompare<std::int64_t>{key.offset});
    case KeyKind::kFloat32: return pass(FloatCompare<float, std::uint32_t>{key.offset});
    case KeyKind::kFloat64: break;
  }
  return pass(FloatCompare<double, std::uint64_t>{key.offset});
}

}  // namespace vorkel::record_array_internal
