/*
 * Hashes a word's letters and digits with none, one or two left out, and keeps the hashes in an
 * open-addressing table. Adding stores them all; the nearness test stops at the first one already
 * stored and changes nothing. Hashes are never removed, so a probe can end at an empty slot.
 */
#include "tools/sample/sample_spacing.h"

#include <string>

namespace vorkel {

namespace {

// Letters and digits in small letters; the code page 437 letters (128 up) as they are.
std::string Letters(std::string_view word) {
  std::string letters;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') letters += static_cast<char>(byte - 'A' + 'a');
    else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte >= 0x80) letters += c;
  }
  return letters;
}

// The letters with up to two left out, as hashes (never 0).
std::vector<std::uint64_t> Variants(std::string_view word) {
  const std::string letters = Letters(word);
  const std::size_t n = letters.size();
  constexpr std::size_t kNone = std::string::npos;
  const auto hash = [&](std::size_t skip1, std::size_t skip2) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i < n; ++i)
      if (i != skip1 && i != skip2) h = (h ^ static_cast<unsigned char>(letters[i])) * 0x100000001B3ull;
    h ^= h >> 29;
    return h == 0 ? 1 : h;
  };
  // n letters give 1 + n + n(n-1)/2 hashes, 137 for 16; words of two letters or fewer all share
  // the hash of no letters.
  std::vector<std::uint64_t> variants{hash(kNone, kNone)};
  for (std::size_t i = 0; i < n; ++i) {
    variants.push_back(hash(i, kNone));
    for (std::size_t j = i + 1; j < n; ++j) variants.push_back(hash(i, j));
  }
  return variants;
}

}  // namespace

bool SampleSpacing::Near(std::string_view word) const {
  for (const std::uint64_t v : Variants(word))
    if (Holds(v)) return true;
  return false;
}

void SampleSpacing::Add(std::string_view word) {
  for (const std::uint64_t v : Variants(word)) Insert(v);
}

bool SampleSpacing::Holds(std::uint64_t hash) const {
  // The mask wraps the index because the slot count stays a power of two.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots_[at] == hash) return true;
    if (slots_[at] == 0) return false;
  }
}

void SampleSpacing::Insert(std::uint64_t hash) {
  if (Holds(hash)) return;
  // Keeps half the slots empty so that probes end: the 513th hash doubles 1024 slots first.
  if (2 * (filled_ + 1) > slots_.size()) {
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    filled_ = 0;
    // A hash's slot depends on the mask, so each is placed anew.
    for (const std::uint64_t h : old)
      if (h != 0) Insert(h);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = hash;
  ++filled_;
}

}  // namespace vorkel
