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

// Left and Right move the lines sideways by this many columns.
constexpr int kSideStep = 8;

// The part of a line from `column` (0-based) on, padded or cut to the window's width, so
// that the window keeps its size as it scrolls.
std::string Fitted(const std::string& line, int column) {
  std::string fitted = line.substr(std::min(line.size(), static_cast<std::size_t>(column)), kUsesWindowWidth);
  fitted.resize(kUsesWindowWidth, ' ');
  return fitted;
}

class UsesView {
 public:
  UsesView(Ui& ui, std::vector<std::string> lines, std::string title)
      : ui_(ui), lines_(std::move(lines)), title_(std::move(title)),
        shown_(std::min<int>(static_cast<int>(lines_.size()), kUsesWindowLines)) {
    std::size_t widest = 0;
    for (const std::string& line : lines_) widest = std::max(widest, line.size());
    lastColumn_ = std::max(0, static_cast<int>(widest) - kUsesWindowWidth);
  }

  int Shown() const { return shown_; }
  int LastFirst() const { return static_cast<int>(lines_.size()) - shown_; }

  void Draw() {
    std::vector<std::string> page;
    for (int i = 0; i < shown_; ++i) page.push_back(Fitted(lines_[static_cast<std::size_t>(first_ + i)], column_));
    std::string footer = " ";
    if (LastFirst() > 0)
      footer += std::to_string(first_ + 1) + "-" + std::to_string(first_ + shown_) + " of " +
                std::to_string(lines_.size()) + "  \x18 \x19 PgUp PgDn  ";
    if (lastColumn_ > 0) footer += "\x1B \x1A  ";
    footer += "Esc closes ";
    WindowDescriptor window = UsesWindow();
    ShowWindow(ui_, window, page, title_, footer);
  }

  // Moves the first line shown to `first` and the first column to `column`, each kept
  // in range; false when the view stays.
  bool ScrollTo(int first, int column) {
    first = std::clamp(first, 0, LastFirst());
    column = std::clamp(column, 0, lastColumn_);
    if (first == first_ && column == column_) return false;
    first_ = first;
    column_ = column;
    return true;
  }
  int First() const { return first_; }
  int Column() const { return column_; }

 private:
  Ui& ui_;
  std::vector<std::string> lines_;
  std::string title_;
  int shown_;
  int lastColumn_ = 0;  // the first column shown when the widest line's end is in view
  int first_ = 0;
  int column_ = 0;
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
  // Built by appending: the same text as " " + word + ..., without the false warning of
  // overlapping copies that some compilers give for that form.
  std::string title(1, ' ');
  title += TrimmedSpelling(record);
  if (read) {
    title += ": ";
    title += Counted(references, "use", "uses");
  }
  title += ' ';
  if (!read) {
    lines = {error};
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
    int first = view.First(), column = view.Column();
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
    else if (key == ExtendedKeyCode(scan::kLeft))
      column -= kSideStep;
    else if (key == ExtendedKeyCode(scan::kRight))
      column += kSideStep;
    else {
      if (ctx.quiet == 0) PlaySound(ui, errorSound);
      continue;
    }
    if (view.ScrollTo(first, column)) view.Draw();
  }
  RestoreRect(ui, static_cast<std::uint16_t>(saved));
  if (pointerWasVisible) ShowPointer(ui);
}

}  // namespace vorkel
