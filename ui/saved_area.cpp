#include <cstring>
#include <new>

#include "platform/screen_memory.h"
#include "ui/saved_area.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

struct Rect {
  int top, left, bottom, right;  // 1-based, inclusive
  int Rows() const { return bottom - top + 1; }
  int Columns() const { return right - left + 1; }
};

bool FitsScreen(const Rect& r) {
  return r.top >= 1 && r.left >= 1 && r.bottom <= kScreenRows && r.right <= kScreenColumns && r.top <= r.bottom &&
         r.left <= r.right;
}

std::size_t BufferBytes(const Rect& r) {
  return kSavedAreaHeaderBytes + 2 * static_cast<std::size_t>(r.Rows()) * static_cast<std::size_t>(r.Columns());
}

void PutWord(std::vector<std::uint8_t>& buffer, std::size_t offset, int value) {
  const auto word = static_cast<std::uint16_t>(value);
  buffer[offset] = static_cast<std::uint8_t>(word & 0xFF);
  buffer[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

int GetWord(const std::vector<std::uint8_t>& buffer, std::size_t offset) {
  return static_cast<std::int16_t>(buffer[offset] | (buffer[offset + 1] << 8));
}

// The rectangle SaveRect takes: the given one, widened by the shadow towards the side the
// shadow falls on, but only on a side where the widened rectangle still fits the screen.
Rect SaveArea(const ScreenRect& box, const Shadow& shadow) {
  Rect r{box.top, box.left, box.bottom, box.right};
  if (shadow.attr == 0 || shadow.position < 0 || shadow.position > 3) return r;
  const int width = shadow.width > 0 ? shadow.width : 0;
  const int height = shadow.height > 0 ? shadow.height : 0;
  const bool onRight = shadow.position == 0 || shadow.position == 2;
  const bool below = shadow.position == 0 || shadow.position == 1;
  if (onRight) {
    if (r.right + width <= kScreenColumns) r.right += width;
  } else if (r.left - width >= 1) {
    r.left -= width;
  }
  if (below) {
    if (r.bottom + height <= kScreenRows) r.bottom += height;
  } else if (r.top - height >= 1) {
    r.top -= height;
  }
  return r;
}

// A free handle for a new buffer, or 0 when as many areas as allowed are alive.
std::uint16_t NewHandle(Ui& ui) {
  if (ui.savedAreas.size() >= kMaxSavedAreas) return 0;
  for (;;) {
    const std::uint16_t handle = ui.nextSavedArea++;
    if (ui.nextSavedArea == 0) ui.nextSavedArea = 1;
    if (handle != 0 && !ui.savedAreas.contains(handle)) return handle;
  }
}

// Reads back the rectangle of a saved area; false when the buffer does not hold one
// (no stamp, or a header that does not match the buffer).
bool ReadArea(const std::vector<std::uint8_t>& buffer, Rect& area) {
  if (buffer.size() < kSavedAreaHeaderBytes) return false;
  if (std::memcmp(buffer.data(), kSavedAreaStamp, sizeof kSavedAreaStamp) != 0) return false;
  area = Rect{GetWord(buffer, kSavedAreaTopOffset) + 1, GetWord(buffer, kSavedAreaLeftOffset) + 1,
              GetWord(buffer, kSavedAreaBottomOffset) + 1, GetWord(buffer, kSavedAreaRightOffset) + 1};
  if (!FitsScreen(area)) return false;
  const std::size_t size = static_cast<std::uint16_t>(GetWord(buffer, kSavedAreaSizeOffset));
  return size == BufferBytes(area) && buffer.size() == size;
}

}  // namespace

int SaveRect(Ui& ui, const ScreenRect& box, const Shadow& shadow, bool keep, std::uint16_t buffer) {
  // An empty rectangle stays refused even where the shadow would widen it into a strip.
  const bool empty = box.top > box.bottom || box.left > box.right;
  const Rect area = SaveArea(box, shadow);
  if (empty || !FitsScreen(area)) {
    ui.lastError = -1;
    return -1;
  }

  // The program always lets SaveRect allocate (buffer 0); a handle given by the caller
  // names the buffer to write, made anew if it is not alive.
  std::uint16_t handle = buffer;
  const bool fresh = handle == 0 || !ui.savedAreas.contains(handle);
  if (handle == 0) handle = NewHandle(ui);
  if (handle == 0 || (fresh && ui.savedAreas.size() >= kMaxSavedAreas)) {
    ui.lastError = 8;
    return -1;
  }
  const std::size_t size = BufferBytes(area);
  std::vector<std::uint8_t>* bytes = nullptr;
  try {
    bytes = &ui.savedAreas[handle];
    bytes->assign(size, 0);
  } catch (const std::bad_alloc&) {
    if (fresh) ui.savedAreas.erase(handle);
    ui.lastError = 8;
    return -1;
  }

  std::memcpy(bytes->data(), kSavedAreaStamp, sizeof kSavedAreaStamp);
  PutWord(*bytes, kSavedAreaKeepOffset, keep ? -1 : 0);
  PutWord(*bytes, kSavedAreaTopOffset, area.top - 1);
  PutWord(*bytes, kSavedAreaBottomOffset, area.bottom - 1);
  PutWord(*bytes, kSavedAreaLeftOffset, area.left - 1);
  PutWord(*bytes, kSavedAreaRightOffset, area.right - 1);
  PutWord(*bytes, kSavedAreaSizeOffset, static_cast<int>(size));
  const ScreenMemory& screen = ui.Screen();
  std::size_t at = kSavedAreaHeaderBytes;
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) {
      (*bytes)[at++] = screen.At(r, c).ch;
      (*bytes)[at++] = screen.At(r, c).attr;
    }

  ui.lastError = 0;
  return handle;
}

int RestoreRect(Ui& ui, std::uint16_t buffer, bool keep, std::optional<ScreenPoint> elsewhere) {
  const auto found = ui.savedAreas.find(buffer);
  Rect area{};
  if (found == ui.savedAreas.end() || !ReadArea(found->second, area)) {
    ui.lastError = -1;
    return -1;
  }
  const int top = elsewhere ? elsewhere->row : area.top;
  const int left = elsewhere ? elsewhere->column : area.left;
  const Rect target{top, left, top + area.Rows() - 1, left + area.Columns() - 1};
  if (!FitsScreen(target)) {
    ui.lastError = -2;
    return -1;
  }

  const std::vector<std::uint8_t>& bytes = found->second;
  ScreenMemory& screen = ui.Screen();
  std::size_t at = kSavedAreaHeaderBytes;
  for (int r = target.top; r <= target.bottom; ++r)
    for (int c = target.left; c <= target.right; ++c) {
      screen.At(r, c) = Cell{bytes[at], bytes[at + 1]};
      at += 2;
    }

  if (!keep) ui.savedAreas.erase(found);
  ui.lastError = 0;
  return 0;
}

}  // namespace vorkel
