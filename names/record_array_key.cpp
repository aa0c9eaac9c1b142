#include "names/record_array_key.h"

namespace vorkel::record_array_internal {

std::optional<ResolvedKey> ResolveKey(const RecordKey& key, std::size_t elementSize) {
  if (key.position < 0 || key.length < 0) return std::nullopt;
  const std::size_t offset = (key.position == 0) ? 0 : static_cast<std::size_t>(key.position) - 1;
  if (offset >= elementSize) return std::nullopt;

  std::size_t length = static_cast<std::size_t>(key.length);
  KeyKind kind;
  if (key.type == kTextKey) {
    if (length == 0) length = elementSize - offset;
    kind = key.caseExact ? KeyKind::kTextExact : KeyKind::kTextFolded;
  } else {
    if (length == 0) length = elementSize;
    if (key.type == kFloatKey) {
      if (length == 4) {
        kind = KeyKind::kFloat32;
      } else if (length == 8) {
        kind = KeyKind::kFloat64;
      } else {
        return std::nullopt;
      }
    } else if (length == 2) {
      kind = KeyKind::kInteger16;
    } else if (length == 4) {
      kind = KeyKind::kInteger32;
    } else if (length == 8) {
      kind = KeyKind::kInteger64;
    } else {
      return std::nullopt;
    }
  }
  // A key reaching past the element would compare bytes of the next element (or of no
  // element at all), so it is refused like any other unusable key.
  if (length > elementSize - offset) return std::nullopt;
  return ResolvedKey{kind, offset, length};
}

}  // namespace vorkel::record_array_internal
