#pragma once
// The length checks shared by the checks of the new files: a file holds exactly its
// header record and the entries its header counts.

#include <cstdint>
#include <string>

namespace vorkel {

inline std::string NoHeaderReason(std::uint64_t size) {
  return "it has no complete header record (" + std::to_string(size) + " bytes)";
}

// A file of `size` bytes holds exactly its header and the `count` entries it counts.
inline bool LengthMatchesCount(std::uint64_t size, std::int64_t count, int recordLength, std::string& reason) {
  const std::uint64_t expected = static_cast<std::uint64_t>(count + 1) * static_cast<std::uint64_t>(recordLength);
  if (size == expected) return true;
  reason = "its header counts " + std::to_string(count) + " entries, which take " + std::to_string(expected) +
           " bytes, but it holds " + std::to_string(size) + " bytes";
  return false;
}

}  // namespace vorkel
