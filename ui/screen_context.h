#pragma once
// The one record every screen service and record-array request takes its parameters
// from. Field names shared by several services under different names get a field each.

#include <cstdint>

namespace vorkel {

struct ScreenContext {
  // Display.
  std::uint16_t videoSegment = 0;
  std::int16_t adapterFlags = 0;
  std::int16_t screenRows = 0;
  std::int16_t screenColumns = 0;
  std::int16_t videoMode = 0;
  std::int16_t mouseButtons = 0;
  // Record-array parameter: 0 compares letters without case.
  std::int16_t keyCaseExact = 0;
  // List screens: 0 saves the rectangle at start and restores it at exit.
  std::int16_t keepScreen = 0;
  // Rectangle (1-based); topRow/leftColumn are also where WriteText writes.
  std::int16_t topRow = 0;
  std::int16_t leftColumn = 0;
  std::int16_t bottomRow = 0;
  std::int16_t rightColumn = 0;
  // Frame, shadow and colours of boxes and list screens.
  std::int16_t frameStyle = 0;
  std::int16_t frameAttr = 0;
  std::int16_t shadowAttr = 0;
  std::int16_t shadowPosition = 0;
  std::int16_t normalAttr = 0;
  std::int16_t highlightAttr = 0;
  std::int16_t markedAttr = 0;
  std::int16_t wrapAround = 0;
  std::int16_t currentItem = 0;
  // Saved-area buffer handle; also a record-array result.
  std::uint16_t bufferSegment = 0;
  std::uint16_t infoStorage = 0;
  std::uint16_t bufferOffset = 0;
  std::int16_t quiet = 0;
  // Keep the saved buffer / record-array element size.
  std::int16_t keepBuffer = 0;
  std::uint16_t elementSize = 0;
  // RestoreRect target / record-array parameters.
  std::int16_t restoreElsewhere = 0;
  std::int16_t memoryKind = 0;
  std::int16_t restoreRow = 0;
  std::int16_t keyType = 0;
  std::int16_t restoreColumn = 0;
  std::int16_t descending = 0;
  std::int16_t shadowWidth = 0;
  std::int16_t shadowHeight = 0;
  std::int16_t snowCheck = 0;
  // Record-array parameters.
  std::int16_t arrayHandle = 0;
  std::int16_t keyLength = 0;
  std::int32_t firstIndex = 0;
  std::int32_t lastIndex = 0;
  // Size of the last saved area; also a record-array result.
  std::int32_t savedSize = 0;
  std::int32_t infoBytes = 0;
};

}  // namespace vorkel
