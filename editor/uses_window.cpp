#include "editor/uses_window.h"

#include <algorithm>
#include <vector>

#include "common/text_rules.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"
#include "ui/screen_services.h"
#include "ui/window.h"

namespace vorkel {
namespace {

constexpr int kTop = 2, kLeft = 3;  // the frame's top left, inside the list's frame

// Yellow frame, title and footer and white text, on blue, as the status window.
WindowDescriptor UsesWindow() {
  return WindowDescriptor{.kind = WindowKind::Display, .frameStyle = 1, .top = kTop, .left = kLeft,
                          .frameFg = 14, .frameBg = 1, .textFg = 15, .textBg = 1,
                          .highlightFg = 0, .highlightBg = 0, .titleFg = 14, .titleBg = 1,
                          .footerFg = 14, .footerBg = 1, .choice = 0};
}

// Each line padded or cut to the window's width, so that the window keeps its size as
// it scrolls.
std::string Fitted(const std::string& line) {
  std::string fitted = line.substr(0, kUsesWindowWidth);
  fitted.resize(kUsesWindowWidth, ' ');
  return fitted;
}

class UsesView {
 public:
  UsesView(Ui& ui, std::vector<std::string> lines, std::string title)
      : ui_(ui), lines_(std::move(lines)), title_(std::move(title)),
        shown_(std::min<int>(static_cast<int>(lines_.size()), kUsesWindowLines)) {}

  int Shown() const { return shown_; }
  int LastFirst() const { return static_cast<int>(lines_.size()) - shown_; }

  void Draw() {
    std::vector<std::string> page;
    for (int i = 0; i < shown_; ++i) page.push_back(Fitted(lines_[static_cast<std::size_t>(first_ + i)]));
    std::string footer = " Esc closes ";
    if (LastFirst() > 0)
      footer = " " + std::to_string(first_ + 1) + "-" + std::to_string(first_ + shown_) + " of " +
               std::to_string(lines_.size()) + "  \x18 \x19 PgUp PgDn  Esc closes ";
    WindowDescriptor window = UsesWindow();
    ShowWindow(ui_, window, page, title_, footer);
  }

  // Moves the first line shown to `first`, kept in range; false when it stays.
  bool ScrollTo(int first) {
    first = std::clamp(first, 0, LastFirst());
    if (first == first_) return false;
    first_ = first;
    return true;
  }
  int First() const { return first_; }

 private:
  Ui& ui_;
  std::vector<std::string> lines_;
  std::string title_;
  int shown_;
  int first_ = 0;
};

}  // namespace

void ShowUsesWindow(Ui& ui, const ScreenContext& ctx, const NameTable& table, const WordsByNumber& words,
                    FileSystem& fs, const std::string& directory, std::int32_t position, int errorSound) {
  const NameRecord record = table.Get(position);
  std::vector<std::string> lines;
  std::int64_t references = 0;
  std::string error;
  const bool read = FindUses(fs, directory, static_cast<std::uint16_t>(record.oldNumber), [&](const NameUse& use) {
    lines.push_back(UseLine(use, words));
    references += static_cast<std::int64_t>(use.columns.size());
  }, error);
  std::string title = " " + TrimmedSpelling(record) + ": " + Counted(references, "use", "uses") + " ";
  if (!read) {
    lines = {error};
    title = " " + TrimmedSpelling(record) + " ";
  } else if (lines.empty()) {
    lines = {"No individual or marriage refers to this word."};
  }

  UsesView view(ui, std::move(lines), title);
  const ScreenRect area{kTop, kLeft, kTop + view.Shown() + 1, kLeft + kUsesWindowWidth + 3};
  const bool pointerWasVisible = PointerVisible(ui);
  HidePointer(ui);
  const int saved = SaveRect(ui, area, Shadow{});
  if (saved < 0) {
    if (ctx.quiet == 0) PlaySound(ui, errorSound);
    if (pointerWasVisible) ShowPointer(ui);
    return;
  }
  view.Draw();
  for (;;) {
    const KeyCode key = WaitKeyCode(ui);
    if (key == key_char::kEsc) break;
    int first = view.First();
    if (key == ExtendedKeyCode(scan::kUp))
      --first;
    else if (key == ExtendedKeyCode(scan::kDown))
      ++first;
    else if (key == ExtendedKeyCode(scan::kPgUp))
      first -= view.Shown();
    else if (key == ExtendedKeyCode(scan::kPgDn))
      first += view.Shown();
    else if (key == ExtendedKeyCode(scan::kHome))
      first = 0;
    else if (key == ExtendedKeyCode(scan::kEnd))
      first = view.LastFirst();
    else {
      if (ctx.quiet == 0) PlaySound(ui, errorSound);
      continue;
    }
    if (view.ScrollTo(first)) view.Draw();
  }
  RestoreRect(ui, static_cast<std::uint16_t>(saved));
  if (pointerWasVisible) ShowPointer(ui);
}

}  // namespace vorkel
