#include "ui/list_screen.h"

#include <algorithm>
#include <utility>

#include "platform/us_keyboard.h"
#include "ui/screen_services.h"
#include "ui/scroll_bar.h"

namespace vorkel {
namespace {

constexpr int kBlink = 128;
constexpr std::int16_t kHorizontalBar = 1;
constexpr std::int16_t kVerticalBar = 3;

}  // namespace

ListScreen::ListScreen(Ui& ui, ScreenContext& ctx, ListScreenSetup setup)
    : ui_(ui), ctx_(ctx), setup_(std::move(setup)) {}

bool ListScreen::Open() {
  pointerWasVisible_ = PointerVisible(ui_);
  HidePointer(ui_);
  if (!ctx_.keepScreen) {
    // A buffer of its own, always put back where it came from.
    const int handle = SaveRect(ui_, RectangleOf(ctx_), ShadowOf(ctx_));
    if (handle < 0) {
      ErrorSound();
      if (pointerWasVisible_) ShowPointer(ui_);
      return false;
    }
    saved_ = true;
    savedArea_ = static_cast<std::uint16_t>(handle);
  }

  Layout();
  if (ctx_.frameStyle != 0) DrawBox(ui_, RectangleOf(ctx_), BoxStyleOf(ctx_));
  MakeZones();
  // The driver hands positions above 32767 back and forth in the 16-bit field.
  requested_ = Limit(static_cast<std::uint16_t>(ctx_.currentItem));
  if (scrollKind_ != 0) DrawScrollBar(-requested_);
  first_ = last_ = highlighted_ = 0;
  ShowPointer(ui_);
  return true;
}

void ListScreen::Layout() {
  const int usable = ctx_.rightColumn - ctx_.leftColumn - 3;
  columnWidth_ = setup_.columnWidth;
  if (setup_.oneColumn) {
    columns_ = 1;
  } else {
    columns_ = columnWidth_ > 0 ? usable / columnWidth_ : 0;
    if (columns_ <= 0) {
      columns_ = 1;
      columnWidth_ = std::max(usable, 1);
    } else {
      columnWidth_ += (usable % columnWidth_) / columns_;
    }
  }
  rows_ = std::max(ctx_.bottomRow - ctx_.topRow - 1, 1);
  perPage_ = std::min<std::int32_t>(static_cast<std::int32_t>(rows_) * columns_, std::max(setup_.count, 0));
}

HotZone ListScreen::SlotZone(std::int32_t slot) const {
  const std::int32_t column = (slot - 1) / rows_ + 1;
  const std::int32_t row = ctx_.topRow + (slot - 1) % rows_ + 1;
  const std::int32_t left = (column - 1) * columnWidth_ + ctx_.leftColumn + 2;
  return HotZone{static_cast<std::int16_t>(row), static_cast<std::int16_t>(row), static_cast<std::int16_t>(left),
                 static_cast<std::int16_t>(left + columnWidth_ - 1)};
}

void ListScreen::MakeZones() {
  zones_.clear();
  for (std::int32_t slot = 1; slot <= perPage_; ++slot) zones_.push_back(SlotZone(slot));
  scrollKind_ = 0;
  if (perPage_ < setup_.count) {
    if (columns_ > 1) {
      scrollKind_ = kHorizontalBar;
      zones_.push_back(HotZone{ctx_.bottomRow, ctx_.bottomRow, static_cast<std::int16_t>(ctx_.leftColumn + 1),
                               static_cast<std::int16_t>(ctx_.rightColumn - 1)});
    } else {
      scrollKind_ = kVerticalBar;
      zones_.push_back(HotZone{static_cast<std::int16_t>(ctx_.topRow + 1),
                               static_cast<std::int16_t>(ctx_.bottomRow - 1), ctx_.rightColumn, ctx_.rightColumn});
    }
  }
  // A click anywhere else in the list area is recognised, and ignored.
  zones_.push_back(HotZone{ctx_.topRow, ctx_.bottomRow, ctx_.leftColumn,
                           static_cast<std::int16_t>(ctx_.rightColumn - 1)});
}

std::int32_t ListScreen::Limit(std::int32_t position) const {
  return std::clamp<std::int32_t>(position, 1, std::max(setup_.count, 1));
}

void ListScreen::ErrorSound() {
  if (ctx_.quiet == 0) PlaySound(ui_, setup_.errorSound);
}

void ListScreen::Write(int row, int column, const std::string& text, int attr) {
  HidePointer(ui_);
  WriteText(ui_, ScreenPoint{row, column}, attr, text);
}

void ListScreen::DrawItem(std::int32_t position, bool highlighted) {
  const ListItem item = setup_.item(position);
  int attr = item.marked ? ctx_.markedAttr : ctx_.normalAttr;
  if (highlighted) attr = item.marked ? (ctx_.highlightAttr | kBlink) : ctx_.highlightAttr;
  std::string text = item.text;
  text.resize(static_cast<std::size_t>(columnWidth_), ' ');
  const HotZone slot = SlotZone(position - first_ + 1);
  Write(slot.top, slot.left, text, attr);
}

void ListScreen::BlankSlot(std::int32_t slot) {
  // The whole width of the slot, so that no trace of a highlight stays behind.
  const HotZone zone = SlotZone(slot);
  Write(zone.top, zone.left, std::string(static_cast<std::size_t>(columnWidth_), ' '), ctx_.normalAttr);
}

void ListScreen::DrawMenuBar() {
  for (const ListMenuItem& item : setup_.menu) Write(kMenuBarRow, item.column, item.text, kMenuBarAttr);
}

void ListScreen::DrawScrollBar(std::int32_t position) {
  std::int32_t total = setup_.count;
  ScrollBar(ui_, ctx_, static_cast<std::int16_t>(scrollKind_), total, position);
}

void ListScreen::Repage() {
  requested_ = Limit(requested_);
  // Up on the top-left item and Down on the bottom-right one move the page by one item;
  // every other move off the page moves it by whole columns.
  while (requested_ < first_) first_ -= (lastScan_ == scan::kUp) ? 1 : rows_;
  if (first_ < 1) first_ = 1;
  last_ = first_ + perPage_ - 1;
  while (last_ < requested_) {
    const std::int32_t step = (lastScan_ == scan::kDown) ? 1 : rows_;
    first_ += step;
    last_ += step;
  }
  if (last_ > setup_.count) last_ = setup_.count;
  for (std::int32_t position = first_; position <= last_; ++position) DrawItem(position, false);
  for (std::int32_t slot = last_ - first_ + 2; slot <= perPage_; ++slot) BlankSlot(slot);
  DrawMenuBar();
}

void ListScreen::Update() {
  if (setup_.count < 1) return;
  if (repage_ || requested_ < first_ || requested_ > last_) {
    repage_ = false;
    Repage();
    highlighted_ = requested_;
    DrawItem(highlighted_, true);
    forceRedraw_ = false;
  } else if (requested_ != highlighted_ || forceRedraw_) {
    if (highlighted_ != 0) DrawItem(highlighted_, false);
    highlighted_ = requested_;
    DrawItem(highlighted_, true);
    forceRedraw_ = false;
  }
  // The bar only draws here. It takes the mouse only for a press on the bar itself
  // (NextAction); asked to follow the mouse now, it would take a press meant for the
  // list, or one still waiting behind the input just handled, for a drag on its track.
  if (scrollKind_ != 0) DrawScrollBar(-highlighted_);
  ShowPointer(ui_);
}

void ListScreen::Request(std::int32_t position) {
  lastScan_ = 0;
  requested_ = Limit(position);
}

void ListScreen::Return(const Place& place) {
  lastScan_ = 0;
  requested_ = Limit(place.highlighted);
  if (place.first != first_ && place.first >= 1) {
    first_ = place.first;
    repage_ = true;
  }
}

bool ListScreen::Navigate(int scanCode) {
  const std::int32_t n = setup_.count;
  const std::int32_t h = highlighted_;
  const bool wrap = ctx_.wrapAround;
  switch (scanCode) {
    case scan::kUp:
    case scan::kDown:
      if (!StepHighlight(scanCode == scan::kUp ? -1 : 1)) ErrorSound();
      return true;
    case scan::kLeft:
      requested_ = (h == 1 && wrap) ? n : std::max<std::int32_t>(h - rows_, 1);
      return true;
    case scan::kRight:
      requested_ = (h == n && wrap) ? 1 : std::min<std::int32_t>(h + rows_, n);
      return true;
    case scan::kHome:
      requested_ = 1;
      return true;
    case scan::kEnd:
      requested_ = n;
      return true;
    case scan::kPgUp:
      if (h != first_) {
        requested_ = first_;
      } else if (h > 1) {
        requested_ = first_ - perPage_;  // the new page limits it to 1
      }
      return true;
    case scan::kPgDn:
      if (h != last_) {
        requested_ = last_;
      } else if (h < n) {
        requested_ = last_ + perPage_;  // the new page limits it to N
      }
      return true;
    default:
      return false;
  }
}

bool ListScreen::StepHighlight(int direction) {
  const std::int32_t n = setup_.count;
  const std::int32_t h = highlighted_;
  if (direction < 0 ? h > 1 : h < n)
    requested_ = h + direction;
  else if (ctx_.wrapAround)
    requested_ = direction < 0 ? n : 1;
  else
    return false;
  return true;
}

void ListScreen::Wheel(int notch) {
  // As Up or Down, with the page moving by one item off its ends, but silent at the ends
  // of the list: a wheel turned on past them is no mistake.
  lastScan_ = notch < 0 ? scan::kUp : scan::kDown;
  StepHighlight(notch < 0 ? -1 : 1);
}

bool ListScreen::Click(const MouseReport& press, ListAction& action) {
  const int zone = FindHotZone(ui_, zones_, 1, ZoneRange{1, static_cast<int>(zones_.size())}, CellOf(press));
  if (zone >= 1 && zone <= perPage_) {
    const std::int32_t position = first_ + zone - 1;
    if (position <= setup_.count) requested_ = position;
    return false;
  }
  if (zone == perPage_ + 1 && scrollKind_ != 0) {
    std::int32_t position = highlighted_;
    std::int32_t total = setup_.count;
    ScrollBar(ui_, ctx_, static_cast<std::int16_t>(scrollKind_), total, position);
    requested_ = position;
    return false;
  }
  if (zone == 0 && press.row == kMenuBarRow) {
    for (std::size_t i = 0; i < setup_.menu.size(); ++i) {
      const ListMenuItem& item = setup_.menu[i];
      const int last = item.column + static_cast<int>(item.text.size()) - 1;
      if (press.column >= item.column && press.column <= last) {
        action = ListAction{};
        action.menuItem = static_cast<int>(i) + 1;
        return true;
      }
    }
  }
  return false;
}

ListAction ListScreen::NextAction() {
  for (;;) {
    InputEvent event;
    do {
      event = ReadInputEvent(ui_, true);
    } while (event.IsNone());

    if (event.IsWheel()) {
      Wheel(event.wheel);
    } else if (event.IsMouse()) {
      if (!event.mouse.Left()) continue;  // the right button alone does nothing
      lastScan_ = 0;
      ListAction action;
      if (Click(event.mouse, action)) return action;
    } else {
      const KeyStroke& key = event.key;
      lastScan_ = key.IsExtended() ? key.scan : 0;
      if (!key.IsExtended() || !Navigate(key.scan)) {
        ListAction action;
        action.key = key;
        return action;
      }
    }
    Update();
  }
}

void ListScreen::AwaitRelease() {
  if ((ui_.mouse.pointer.buttons & 3) != 0) WaitButtonsUp(ui_);
}

void ListScreen::ReadUntilLeftButtonUp() {
  while (ReadInputEvent(ui_).LeftButton()) {
  }
  // A key typed while the button is still held ends the reads above; the press must
  // still act only once.
  AwaitRelease();
}

void ListScreen::Close() {
  AwaitRelease();
  ctx_.currentItem = static_cast<std::int16_t>(static_cast<std::uint16_t>(highlighted_ & 0xFFFF));
  HidePointer(ui_);
  if (saved_) {
    RestoreRect(ui_, savedArea_);
    saved_ = false;
  }
  if (pointerWasVisible_) ShowPointer(ui_);
}

int ChosenMenuItem(const ListAction& action, std::span<const ActionKey> keys) {
  if (action.menuItem != 0) return action.menuItem;
  for (const ActionKey& key : keys) {
    const bool matches = key.character != 0 ? action.IsCharacter(key.character) : action.IsExtendedKey(key.scan);
    if (matches && (key.shiftFlags < 0 || key.shiftFlags == action.key.shiftFlags)) return key.menuItem;
  }
  return 0;
}

}  // namespace vorkel
