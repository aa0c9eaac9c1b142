#include "ui/window.h"

#include <algorithm>
#include <array>

#include "common/text_rules.h"
#include "platform/program_exit.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {
namespace {

struct FrameCharacters {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};

constexpr std::array<FrameCharacters, 3> kFrames = {{
    {32, 32, 32, 32, 32, 32},
    {218, 191, 192, 217, 179, 196},
    {201, 187, 200, 188, 186, 205},
}};

// A fault in a window description: the message at the cursor, a line break, and the
// program ends at once.
[[noreturn]] void WindowFault(Ui& ui, const char* message) {
  ui.text.PrintLine(message);
  EndProgram(kExitFatal);
}

std::string Padded(const std::string& text, std::size_t width) {
  std::string out = text;
  out.resize(std::max(width, text.size()), ' ');
  return out;
}

// Where a window stands: n text lines of w characters, between the frame rows top and
// bottom and the frame columns left and right.
struct WindowGeometry {
  int lines = 0;
  int width = 0;
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Checks the description in the order its faults are reported, before anything is drawn,
// and works out where the window stands.
WindowGeometry Measure(Ui& ui, const WindowDescriptor& w, const WindowLines& text, const std::string& title,
                       const std::string& footer) {
  if (text.firstIndex != 1 || text.lines.empty())
    WindowFault(ui, "Error: Windows - text array dimensioned incorrectly");
  std::size_t widest = std::max(title.size(), footer.size());
  for (const std::string& line : text.lines) widest = std::max(widest, line.size());
  WindowGeometry g;
  g.lines = static_cast<int>(text.lines.size());
  g.width = static_cast<int>(widest);
  g.top = w.top;
  g.left = w.left;
  g.bottom = w.top + g.lines + 1;
  g.right = w.left + g.width + 3;
  if (g.top < 1 || g.left < 1 || g.bottom > kScreenRows || g.right > kScreenColumns)
    WindowFault(ui, "Error: Windows - part of window is off screen");
  if (w.frameStyle < 0 || w.frameStyle > 2) WindowFault(ui, "Error: Windows - Edge line type incorrect");
  return g;
}

// The frame, the text rows, and the title and footer centred into the top and bottom
// frame lines. Every cursor placement also hides the cursor.
void DrawWindow(Ui& ui, const WindowDescriptor& w, const std::vector<std::string>& lines, const WindowGeometry& g,
                const std::string& title, const std::string& footer) {
  const FrameCharacters& frame = kFrames[static_cast<std::size_t>(w.frameStyle)];
  const std::size_t width = static_cast<std::size_t>(g.width);
  const std::string horizontals(width + 2, static_cast<char>(frame.horizontal));
  const std::string vertical(1, static_cast<char>(frame.vertical));
  ui.text.Locate(g.top, g.left, true);
  ui.text.SetColours(w.frameFg, w.frameBg);
  ui.text.Print(std::string(1, static_cast<char>(frame.topLeft)) + horizontals + static_cast<char>(frame.topRight));
  for (int i = 1; i <= g.lines; ++i) {
    ui.text.Locate(g.top + i, g.left, true);
    ui.text.SetColours(w.frameFg, w.frameBg);
    ui.text.Print(vertical);
    ui.text.SetColours(w.textFg, w.textBg);
    ui.text.Print(" ");
    ui.text.Print(Padded(lines[static_cast<std::size_t>(i - 1)], width));
    ui.text.Print(" ");
    ui.text.SetColours(w.frameFg, w.frameBg);
    ui.text.Print(vertical);
  }
  ui.text.Locate(g.bottom, g.left, true);
  ui.text.SetColours(w.frameFg, w.frameBg);
  ui.text.Print(std::string(1, static_cast<char>(frame.bottomLeft)) + horizontals +
                static_cast<char>(frame.bottomRight));

  const auto centredColumn = [&](const std::string& s) {
    return (2 * g.left + g.width + 4 - static_cast<int>(s.size())) / 2;
  };
  if (!title.empty()) {
    ui.text.Locate(g.top, centredColumn(title), true);
    ui.text.SetColours(w.titleFg, w.titleBg);
    ui.text.Print(title);
  }
  if (!footer.empty()) {
    ui.text.Locate(g.bottom, centredColumn(footer), true);
    ui.text.SetColours(w.footerFg, w.footerBg);
    ui.text.Print(footer);
  }
}

// A key-wait box: the first keystroke's key code. The mouse is not looked at.
KeyCode WaitForKey(Ui& ui) {
  KeyCode key = 0;
  while ((key = PollKeyCode(ui)) == 0) {
  }
  return key;
}

// One hot key per line: the first character of the line (leading blanks removed, a-z
// upper-cased) that no earlier line has taken.
std::string BuildHotKeys(Ui& ui, const std::vector<std::string>& lines) {
  std::string keys;
  for (const std::string& line : lines) {
    const auto start = line.find_first_not_of(' ');
    bool found = false;
    if (start != std::string::npos) {
      for (std::size_t i = start; i < line.size(); ++i) {
        const char c = UpperAscii(line[i]);
        if (keys.find(c) == std::string::npos) {
          keys += c;
          found = true;
          break;
        }
      }
    }
    if (!found) WindowFault(ui, "Error: Windows - No unique character");
  }
  return keys;
}

// A menu window once drawn: the highlight moves with Up and Down; Enter, Esc, a hot key
// or a left-button click on a line makes the choice at once.
class Menu {
 public:
  Menu(Ui& ui, const WindowDescriptor& w, const std::vector<std::string>& lines, const WindowGeometry& g,
       int highlighted)
      : ui_(ui), w_(w), lines_(lines), g_(g), highlighted_(highlighted), hotKeys_(BuildHotKeys(ui, lines)) {}

  // Shows the highlight and the pointer, held to the text lines, and reads input until a
  // choice is made: a line number, or kMenuEscaped.
  int Run() {
    Paint(highlighted_, true);
    ConfinePointer(ui_, ScreenRect{g_.top + 1, g_.left + 1, g_.top + g_.lines, g_.left + g_.width});
    ShowPointer(ui_);
    for (;;) {
      const InputEvent event = ReadInputEvent(ui_);
      if (event.IsNone()) continue;
      const int previous = highlighted_;
      const int choice = event.IsMouse() ? Click(event.mouse) : Key(event.key);
      if (highlighted_ != previous) {
        Paint(previous, false);
        Paint(highlighted_, true);
      }
      if (choice != 0) return choice;
    }
  }

 private:
  // A left-button press on a text line chooses it; anything else, and the right button
  // alone, chooses nothing.
  int Click(const MouseReport& m) {
    if (!m.Left()) return 0;
    if (m.row < g_.top + 1 || m.row > g_.top + g_.lines || m.column < g_.left + 1 || m.column > g_.left + g_.width)
      return 0;
    highlighted_ = m.row - g_.top;
    return highlighted_;
  }

  int Key(const KeyStroke& key) {
    if (key.IsExtended()) {
      if (key.scan == scan::kUp && highlighted_ > 1) --highlighted_;
      if (key.scan == scan::kDown && highlighted_ < g_.lines) ++highlighted_;
      return 0;
    }
    const char c = UpperAscii(static_cast<char>(key.character));
    if (c == static_cast<char>(key_char::kEnter)) return highlighted_;
    if (c == static_cast<char>(key_char::kEsc)) return kMenuEscaped;
    const auto position = hotKeys_.find(c);
    if (position == std::string::npos) return 0;
    highlighted_ = static_cast<int>(position) + 1;
    return highlighted_;
  }

  void Paint(int line, bool highlighted) {
    ui_.text.Locate(g_.top + line, g_.left + 2, true);
    if (highlighted)
      ui_.text.SetColours(w_.highlightFg, w_.highlightBg);
    else
      ui_.text.SetColours(w_.textFg, w_.textBg);
    ui_.text.Print(Padded(lines_[static_cast<std::size_t>(line - 1)], static_cast<std::size_t>(g_.width)));
  }

  Ui& ui_;
  const WindowDescriptor& w_;
  const std::vector<std::string>& lines_;
  const WindowGeometry& g_;
  int highlighted_;
  std::string hotKeys_;
};

// Leaving any window: the cursor back where it stood (hidden), the pointer free on the
// whole screen, input read until the left button is up, the pointer hidden.
void Finish(Ui& ui, int cursorRow, int cursorColumn) {
  ui.text.Locate(cursorRow, cursorColumn, true);
  ConfinePointer(ui, ScreenRect{1, 1, kScreenRows, kScreenColumns});
  // At least one read, so that one keystroke waiting now is taken and dropped. The first
  // is a single look and never waits for input (the look of the window shown before may
  // have found nothing, and a display-only window is often shown right after one); only
  // while a button is held does the loop wait between reads.
  ui.lastPollEmpty = false;
  while (ReadInputEvent(ui).LeftButton()) {
  }
  HidePointer(ui);
}

}  // namespace

void ShowWindow(Ui& ui, WindowDescriptor& w, const WindowLines& text, const std::string& title,
                const std::string& footer) {
  const int cursorRow = ui.text.Row();
  const int cursorColumn = ui.text.Column();
  const WindowGeometry g = Measure(ui, w, text, title, footer);
  DrawWindow(ui, w, text.lines, g, title, footer);

  switch (w.kind) {
    case WindowKind::WaitForKey:
      w.choice = WaitForKey(ui);
      break;
    case WindowKind::Menu: {
      const int highlighted = w.choice >= 1 && w.choice <= g.lines ? w.choice : 1;
      w.choice = 0;
      Menu menu(ui, w, text.lines, g, highlighted);
      w.choice = static_cast<std::int16_t>(menu.Run());
      break;
    }
    default:
      w.choice = 0;
      break;
  }
  Finish(ui, cursorRow, cursorColumn);
}

}  // namespace vorkel
