#include "ui/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

constexpr char kTrackChar = static_cast<char>(176);
constexpr char kThumbChar = static_cast<char>(178);
constexpr char kLeftArrow = static_cast<char>(27), kRightArrow = static_cast<char>(26);
constexpr char kUpArrow = static_cast<char>(24), kDownArrow = static_cast<char>(25);

// The bar's hot zones, searched in this order.
constexpr int kTrackZone = 1, kFirstArrowZone = 2, kSecondArrowZone = 3;

class Bar {
 public:
  Bar(Ui& ui, const ScreenContext& ctx, std::int16_t kind) : ui_(ui), ctx_(ctx), vertical_(kind >= 2) {
    if (vertical_) {
      line_ = kind == 2 ? ctx.leftColumn : ctx.rightColumn;
      first_ = ctx.topRow + 1;
      cells_ = ctx.bottomRow - ctx.topRow - 1;
    } else {
      line_ = kind == 0 ? ctx.topRow : ctx.bottomRow;
      first_ = ctx.leftColumn + 1;
      cells_ = ctx.rightColumn - ctx.leftColumn - 1;
    }
    track_ = std::max(0, cells_ - 2);
    MakeZones();
  }

  int Cells() const { return cells_; }
  bool HasTrack() const { return track_ > 0; }

  void SetTotal(std::int32_t total) {
    total_ = total;
    ratio_ = static_cast<float>(total) / static_cast<float>(track_);
    if (ratio_ == 0.0f) ratio_ = 1.0f;
  }

  // Draws the bar. A vertical bar already on the screen (its first arrow is there) is
  // left standing and only its thumb is looked for, cell by cell; a horizontal bar is
  // written whole.
  void Draw() {
    thumb_ = 0;
    if (vertical_) {
      if (CharAt(ui_, RowOf(0), ColumnOf(0)) == static_cast<unsigned char>(kUpArrow)) {
        for (int k = 1; k <= track_; ++k) {
          if (CharAt(ui_, RowOf(k), ColumnOf(k)) == static_cast<unsigned char>(kThumbChar)) {
            thumb_ = k;
            break;
          }
        }
        return;
      }
      Put(0, std::string_view(&kUpArrow, 1), ctx_.highlightAttr);
      for (int k = 1; k <= track_; ++k) Put(k, std::string_view(&kTrackChar, 1), ctx_.highlightAttr);
      Put(cells_ - 1, std::string_view(&kDownArrow, 1), ctx_.highlightAttr);
    } else {
      std::string bar(static_cast<std::size_t>(cells_), kTrackChar);
      bar.front() = kLeftArrow;
      bar.back() = kRightArrow;
      Put(0, bar, ctx_.highlightAttr);
    }
  }

  // Moves the thumb to the cell for `position` (lowered to total when above it),
  // rewriting only the two cells concerned.
  void PlaceThumb(std::int32_t& position) {
    if (!HasTrack()) return;
    if (position > total_) position = total_;
    const int cell = ThumbCellFor(position);
    if (cell == thumb_) return;
    if (thumb_ != 0) Put(thumb_, std::string_view(&kTrackChar, 1), ctx_.highlightAttr);
    Put(cell, std::string_view(&kThumbChar, 1), ctx_.markedAttr);
    thumb_ = cell;
  }

  // Follows the mouse while a button is down (`mouse` holds the reading that found one).
  void Follow(MouseReport& mouse, std::int32_t& position) {
    int buttons = mouse.buttons & 3;
    while (buttons != 0) {
      // The right button, with the left or alone, ends the following where it stands.
      if ((buttons & 2) != 0) return;
      const int zone = ZoneUnderPointer(mouse);
      if (zone == kTrackZone) {
        position = PositionForCell(PointerCell(mouse));
        PlaceThumb(position);
      } else if (zone == kFirstArrowZone || zone == kSecondArrowZone) {
        // A press that stays on the arrow for a tick, or ends there, makes the step below.
        if (!WaitOnArrow(mouse, zone)) break;
      }
      buttons = ReadMouseFollowing(mouse) & 3;
    }
    // The last look at the mouse decides: the track sets the position once more, an arrow
    // (after one more wait while it is held) steps it by one.
    ReadMouseFollowing(mouse);
    const int zone = ZoneUnderPointer(mouse);
    if (zone == kTrackZone) {
      position = PositionForCell(PointerCell(mouse));
    } else if (zone == kFirstArrowZone || zone == kSecondArrowZone) {
      WaitOnArrow(mouse, zone);
      if (zone == kFirstArrowZone && position > 1) --position;
      if (zone == kSecondArrowZone && position < total_) ++position;
    }
    PlaceThumb(position);
  }

 private:
  // Screen cell of the bar's cell `offset` (0 the first arrow, 1..track the track).
  int RowOf(int offset) const { return vertical_ ? first_ + offset : line_; }
  int ColumnOf(int offset) const { return vertical_ ? line_ : first_ + offset; }

  // Writes `chars` from bar cell `offset` on in `attr`, with the pointer hidden meanwhile.
  void Put(int offset, std::string_view chars, int attr) {
    HidePointer(ui_);
    WriteText(ui_, ScreenPoint{RowOf(offset), ColumnOf(offset)}, attr, chars);
    ShowPointer(ui_);
  }

  // The track zone reaches across the whole screen, so that a drag goes on when the
  // pointer strays off the bar's line. Without a track the first zone is empty, which
  // ends every search at once: the mouse then does nothing to the bar.
  void MakeZones() {
    const auto s = [](int v) { return static_cast<std::int16_t>(v); };
    const int last = first_ + cells_ - 1;
    HotZone track, firstArrow, secondArrow;
    if (vertical_) {
      track = {s(first_ + 1), s(last - 1), 1, ctx_.screenColumns};
      firstArrow = {s(first_), s(first_), s(line_), s(line_)};
      secondArrow = {s(last), s(last), s(line_), s(line_)};
    } else {
      track = {1, ctx_.screenRows, s(first_ + 1), s(last - 1)};
      firstArrow = {s(line_), s(line_), s(first_), s(first_)};
      secondArrow = {s(line_), s(line_), s(last), s(last)};
    }
    if (!HasTrack()) track = HotZone{};
    zones_ = {track, firstArrow, secondArrow};
  }

  int ZoneUnderPointer(const MouseReport& mouse) const {
    return FindHotZone(ui_, zones_, 1, ZoneRange{1, 3}, CellOf(mouse));
  }

  // The track cell under the pointer, counted from the first arrow.
  int PointerCell(const MouseReport& mouse) const { return (vertical_ ? mouse.row : mouse.column) - first_; }

  // Scale, in single precision with rounding to nearest, halves to even.
  int ThumbCellFor(std::int32_t position) const {
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(position));
    if (magnitude == 1) return 1;
    const float cell = std::nearbyint(static_cast<float>(magnitude) / ratio_);
    return static_cast<int>(std::clamp(static_cast<double>(cell), 1.0, static_cast<double>(track_)));
  }
  std::int32_t PositionForCell(int k) const {
    if (k <= 1) return 1;
    if (k >= track_) return total_;
    const float position = std::nearbyint(static_cast<float>(k) * ratio_);
    return static_cast<std::int32_t>(std::clamp(static_cast<double>(position), 1.0, static_cast<double>(total_)));
  }

  // Reads the mouse into `mouse`. The mouse services wait briefly before a poll only when
  // no input at all is pending; a keystroke typed meanwhile stays pending for the caller,
  // so the wait is made here instead, lest the loop spin.
  int ReadMouseFollowing(MouseReport& mouse) {
    const bool keyWaiting = ui_.lastPollEmpty && ui_.console.Peek() != nullptr;
    mouse = ReadMouse(ui_);
    if (keyWaiting && ui_.lastPollEmpty) ui_.console.Idle();
    return mouse.buttons;
  }

  // Waits while the left button is held on an arrow until the clock reaches its next
  // tick. Answers true when the pointer left the arrow's cell first.
  bool WaitOnArrow(MouseReport& mouse, int zone) {
    const HotZone& arrow = zones_[static_cast<std::size_t>(zone - 1)];
    const std::uint32_t start = ui_.console.Ticks();
    while (ui_.console.Ticks() == start) {
      ReadMouseFollowing(mouse);
      if (mouse.row != arrow.top || mouse.column != arrow.left) return true;
      if (!mouse.Left()) return false;
    }
    return false;
  }

  Ui& ui_;
  const ScreenContext& ctx_;
  bool vertical_;
  int line_ = 0;   // the row (horizontal) or column (vertical) the bar lies on
  int first_ = 0;  // the column (horizontal) or row (vertical) of the first arrow
  int cells_ = 0;
  int track_ = 0;
  std::int32_t total_ = 1;
  float ratio_ = 1.0f;
  int thumb_ = 0;  // track cell showing the thumb, 0 for none
  std::vector<HotZone> zones_;
};

}  // namespace

void ScrollBar(Ui& ui, const ScreenContext& ctx, std::int16_t kind, std::int32_t& total, std::int32_t& position) {
  ShowPointer(ui);
  Bar bar(ui, ctx, kind);
  if (bar.Cells() < 2) return;
  if (bar.HasTrack()) {
    if (total < 1) total = 1;
    bar.SetTotal(total);
  }
  bar.Draw();
  bar.PlaceThumb(position);

  if (position >= 0 && ctx.mouseButtons != 0) {
    MouseReport mouse = ReadMouse(ui);
    if (mouse.AnyButton()) bar.Follow(mouse, position);
  }
  HidePointer(ui);
}

}  // namespace vorkel
