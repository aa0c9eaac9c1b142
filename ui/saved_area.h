#pragma once
// The layout of a saved screen area as SaveRect writes it and RestoreRect reads it back:
//   stamp DE AD BE EF, then 16-bit little-endian keep (-1 when the buffer is kept), top row,
//   bottom row, left column, right column (all 0-based) and the buffer size in bytes,
//   then two bytes (character, attribute) per cell, row by row, left to right.
// The buffers are byte vectors in ui.savedAreas, keyed by their handle.

#include <cstddef>
#include <cstdint>

namespace vorkel {

inline constexpr std::uint8_t kSavedAreaStamp[4] = {0xDE, 0xAD, 0xBE, 0xEF};
inline constexpr std::size_t kSavedAreaKeepOffset = 4;
inline constexpr std::size_t kSavedAreaTopOffset = 6;
inline constexpr std::size_t kSavedAreaBottomOffset = 8;
inline constexpr std::size_t kSavedAreaLeftOffset = 10;
inline constexpr std::size_t kSavedAreaRightOffset = 12;
inline constexpr std::size_t kSavedAreaSizeOffset = 14;
inline constexpr std::size_t kSavedAreaHeaderBytes = 16;

// Saved areas alive at once. Screens save and restore in nested pairs, a few deep; a
// caller that keeps saving without ever freeing runs out here ("out of memory", last
// error 8) rather than growing without bound.
inline constexpr std::size_t kMaxSavedAreas = 256;

}  // namespace vorkel
