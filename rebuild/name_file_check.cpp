#include "rebuild/name_file_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/text_rules.h"
#include "database/name_entry.h"
#include "database/records.h"
#include "names/root_word.h"
#include "rebuild/record_count_check.h"

namespace vorkel {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x80 * kOnes;

// Eight bytes with byte i in bits 8i to 8i+7, whatever the host.
std::uint64_t LoadLowFirst(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return std::endian::native == std::endian::little ? x : __builtin_bswap64(x);
}

// The top bit of each byte of x that is not NUL (exactly: no byte borrows from another).
constexpr std::uint64_t NonNulBytes(std::uint64_t x) {
  return (((x & ~kHighBits) + ~kHighBits) | x) & kHighBits;
}

// 0xFF for each byte that is not NUL, 0x00 for each NUL byte.
constexpr std::uint64_t NonNulByteMask(std::uint64_t x) { return (NonNulBytes(x) >> 7) * 0xFF; }

// The mask covers a run of bytes from byte 0 on and nothing after it.
constexpr bool IsLeadingRun(std::uint64_t mask) { return (mask & (mask + 1)) == 0; }

// The word field (17 bytes) is a word of at most 16 characters followed by NUL bytes
// only: its last byte is NUL, and no byte that is not NUL follows a NUL byte.
bool IsSoundWordField(const char* field) {
  const std::uint64_t a = NonNulByteMask(LoadLowFirst(field)), b = NonNulByteMask(LoadLowFirst(field + 8));
  return field[16] == '\0' && IsLeadingRun(a) && (a == ~std::uint64_t{0} ? IsLeadingRun(b) : b == 0);
}

// The rebuild's sort key of a sound word field's first 16 bytes, as two numbers that
// compare as the key does byte by byte: the NUL bytes after the word read as blanks,
// a-z capitalised.
struct Key {
  std::uint64_t high, low;
  bool operator<(const Key& other) const { return high != other.high ? high < other.high : low < other.low; }
};

std::uint64_t KeyHalf(const char* bytes) {
  std::uint64_t x = LoadLowFirst(bytes);
  x |= (~NonNulBytes(x) & kHighBits) >> 2;  // a NUL byte becomes a blank (0x20)
  x = UpperAsciiEightBytes(x);
  return __builtin_bswap64(x);  // byte 0 the most significant
}

Key KeyOf(const char* word) { return {KeyHalf(word), KeyHalf(word + 8)}; }

std::string Quoted(std::string_view word) {
  std::string quoted = "\"";
  quoted += word;
  quoted += '"';
  return quoted;
}

}  // namespace

bool NameFileCheck::Begin(std::string_view header, std::uint64_t fileSize, std::string& reason) {
  if (fileSize < static_cast<std::uint64_t>(kNameRecordLength)) {
    reason = NoHeaderReason(fileSize);
    return false;
  }
  count_ = ReadHeaderCount(header.substr(0, kHeaderReadLength));
  if (!LengthMatchesCount(fileSize, count_, kNameRecordLength, reason)) return false;
  if (count_ < 1 || count_ > kMaxNameNumber) {
    reason = "its header counts " + std::to_string(count_) + " words, not 1 to 65535";
    return false;
  }
  links_.assign(static_cast<std::size_t>(count_) + 1, NameLinks{});
  words_.assign(static_cast<std::size_t>(count_) + 1, Word{});
  firstBadField_ = 0;
  return true;
}

void NameFileCheck::Take(std::string_view records, std::int64_t firstEntry) {
  constexpr auto length = static_cast<std::size_t>(kNameRecordLength);
  std::int64_t k = firstEntry;
  for (std::size_t at = 0; at + length <= records.size() && k <= count_; at += length, ++k) {
    const char* record = records.data() + at;
    const char* field = record + kNameWordColumn - 1;
    if (!IsSoundWordField(field) && firstBadField_ == 0) firstBadField_ = k;
    const auto slot = static_cast<std::size_t>(k);
    links_[slot] = {ReadLeftLink(std::string_view(record, length)), ReadRightLink(std::string_view(record, length))};
    std::memcpy(words_[slot].data(), field, words_[slot].size());
  }
}

bool NameFileCheck::Finish(std::uint64_t bytesRead, std::string& reason) {
  if (!LengthMatchesCount(bytesRead, count_, kNameRecordLength, reason)) return false;
  if (firstBadField_ != 0) {
    reason = "the word field of entry " + std::to_string(firstBadField_) +
             " is not a word of at most 16 characters followed by NUL bytes";
    return false;
  }
  if (!IsRootSpelling(WordOf(1))) {
    reason = "entry 1 is " + Quoted(WordOf(1)) + ", not the root word NAME";
    return false;
  }
  return WalkInOrder(reason);
}

std::string_view NameFileCheck::WordOf(std::int64_t k) const {
  const Word& word = words_[static_cast<std::size_t>(k)];
  return std::string_view(word.data(), static_cast<std::size_t>(std::find(word.begin(), word.end(), '\0') - word.begin()));
}

// Walks the tree in order from entry 1, to its first fault: the links must reach every
// entry exactly once and none past the count, and the walk must meet the words in the
// rebuild's order (equal keys in any order). The words lie in the order of their
// numbers, the walk meets them in alphabetical order: each word is asked for as the walk
// reaches it and compared a few entries later, when it has come into the cache. Every
// entry the walk reached came before any fault it stopped at, so an order found wrong
// among them, even after the walk, is the first fault.
bool NameFileCheck::WalkInOrder(std::string& reason) const {
  constexpr std::size_t kAhead = 16;
  std::array<std::int64_t, kAhead> waiting{};  // entries reached, not yet compared, oldest first at `head`
  std::size_t head = 0, held = 0;
  Key previous{};
  std::int64_t previousNumber = 0;
  bool disordered = false;
  const auto inOrder = [&](std::int64_t k) {
    const Key key = KeyOf(words_[static_cast<std::size_t>(k)].data());
    if (previousNumber != 0 && key < previous) {
      reason = "the tree is not in alphabetical order: entry " + std::to_string(previousNumber) + " " +
               Quoted(WordOf(previousNumber)) + " comes before entry " + std::to_string(k) + " " + Quoted(WordOf(k));
      disordered = true;
      return false;
    }
    previous = key;
    previousNumber = k;
    return true;
  };
  NameTreeFault fault;
  const NameTreeWalk walk = WalkNameTree(
      links_, NameTreeMode::kFirstFault, [&](const NameTreeFault& found) { fault = found; },
      [&](std::int64_t k) {
        __builtin_prefetch(words_[static_cast<std::size_t>(k)].data());
        if (held == kAhead) {
          const std::int64_t oldest = waiting[head];
          waiting[head] = k;
          head = (head + 1) % kAhead;
          return inOrder(oldest);
        }
        waiting[(head + held++) % kAhead] = k;
        return true;
      });
  if (disordered) return false;
  for (; held > 0; --held, head = (head + 1) % kAhead)
    if (!inOrder(waiting[head])) return false;
  if (walk.completed) return true;
  switch (fault.kind) {
    case NameTreeFault::Kind::kPastLast:
      reason = "entry " + std::to_string(fault.entry) + " links to entry " + std::to_string(fault.target) +
               ", past the last entry";
      break;
    case NameTreeFault::Kind::kToItself:
    case NameTreeFault::Kind::kCycle:
    case NameTreeFault::Kind::kShared:
      reason = "entry " + std::to_string(fault.target) + " is reached twice from the root";
      break;
    case NameTreeFault::Kind::kNotReached:
      reason = "entry " + std::to_string(fault.entry) + " cannot be reached from the root (" +
               std::to_string(walk.reached) + " of " + std::to_string(count_) + " entries are)";
      break;
  }
  return false;
}

}  // namespace vorkel
