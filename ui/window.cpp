#include "ui/window.h"

#include <algorithm>
#include <array>

#include "platform/program_exit.h"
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

constexpr std::uint8_t kEnterCharacter = 13, kEscCharacter = 27;
constexpr std::uint8_t kUpScan = 72, kDownScan = 80;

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

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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

class WindowPainter {
 public:
  WindowPainter(Ui& ui, const WindowDescriptor& w, std::size_t width) : ui_(ui), w_(w), width_(width) {}

  void Line(int index, const std::string& text, bool highlighted) {
    ui_.text.Locate(w_.top + index, w_.left + 2, true);
    if (highlighted)
      ui_.text.SetColours(w_.highlightFg, w_.highlightBg);
    else
      ui_.text.SetColours(w_.textFg, w_.textBg);
    ui_.text.Print(Padded(text, width_));
  }

 private:
  Ui& ui_;
  const WindowDescriptor& w_;
  std::size_t width_;
};

}  // namespace

void ShowWindow(Ui& ui, WindowDescriptor& w, const WindowLines& text, const std::string& title,
                const std::string& footer, ScreenContext& ctx) {
  const int savedRow = ui.text.Row();
  const int savedColumn = ui.text.Column();

  if (text.firstIndex != 1 || text.lines.empty())
    WindowFault(ui, "Error: Windows - text array dimensioned incorrectly");
  const std::vector<std::string>& lines = text.lines;
  const int n = static_cast<int>(lines.size());
  std::size_t widest = std::max(title.size(), footer.size());
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  const int width = static_cast<int>(widest);
  const int bottom = w.top + n + 1;
  const int right = w.left + width + 3;
  if (w.top < 1 || w.left < 1 || bottom > kScreenRows || right > kScreenColumns)
    WindowFault(ui, "Error: Windows - part of window is off screen");
  if (w.frameStyle < 0 || w.frameStyle > 2) WindowFault(ui, "Error: Windows - Edge line type incorrect");
  const FrameCharacters& frame = kFrames[static_cast<std::size_t>(w.frameStyle)];

  // Frame and text rows.
  const std::string horizontals(widest + 2, static_cast<char>(frame.horizontal));
  const std::string vertical(1, static_cast<char>(frame.vertical));
  ui.text.Locate(w.top, w.left, true);
  ui.text.SetColours(w.frameFg, w.frameBg);
  ui.text.Print(std::string(1, static_cast<char>(frame.topLeft)) + horizontals +
                static_cast<char>(frame.topRight));
  for (int i = 1; i <= n; ++i) {
    ui.text.Locate(w.top + i, w.left, true);
    ui.text.SetColours(w.frameFg, w.frameBg);
    ui.text.Print(vertical);
    ui.text.SetColours(w.textFg, w.textBg);
    ui.text.Print(" ");
    ui.text.Print(Padded(lines[static_cast<std::size_t>(i - 1)], widest));
    ui.text.Print(" ");
    ui.text.SetColours(w.frameFg, w.frameBg);
    ui.text.Print(vertical);
  }
  ui.text.Locate(bottom, w.left, true);
  ui.text.SetColours(w.frameFg, w.frameBg);
  ui.text.Print(std::string(1, static_cast<char>(frame.bottomLeft)) + horizontals +
                static_cast<char>(frame.bottomRight));

  // Title and footer, centred into the top and bottom frame lines.
  const auto centredColumn = [&](const std::string& s) {
    return (2 * w.left + width + 4 - static_cast<int>(s.size())) / 2;
  };
  if (!title.empty()) {
    ui.text.Locate(w.top, centredColumn(title), true);
    ui.text.SetColours(w.titleFg, w.titleBg);
    ui.text.Print(title);
  }
  if (!footer.empty()) {
    ui.text.Locate(bottom, centredColumn(footer), true);
    ui.text.SetColours(w.footerFg, w.footerBg);
    ui.text.Print(footer);
  }

  if (w.kind == 1) {
    KeyCode key = 0;
    while ((key = PollKeyCode(ui)) == 0) {
    }
    w.choice = key;
  } else if (w.kind == 2) {
    int h = w.choice >= 1 && w.choice <= n ? w.choice : 1;
    w.choice = 0;
    const std::string hotKeys = BuildHotKeys(ui, lines);
    WindowPainter painter(ui, w, widest);
    painter.Line(h, lines[static_cast<std::size_t>(h - 1)], true);

    ctx.topRow = static_cast<std::int16_t>(w.top + 1);
    ctx.bottomRow = static_cast<std::int16_t>(w.top + n);
    ctx.leftColumn = static_cast<std::int16_t>(w.left + 1);
    ctx.rightColumn = static_cast<std::int16_t>(w.left + width);
    ConfinePointer(ui, ctx);
    ShowPointer(ui);

    while (w.choice == 0) {
      ReadInputEvent(ui, ctx);
      if (ctx.scanOrColumn == 0 && ctx.charOrRow == 0) continue;
      const int previous = h;
      if (ctx.leftButton != 0) {
        const int row = ctx.charOrRow, column = ctx.scanOrColumn;
        if (row >= w.top + 1 && row <= w.top + n && column >= w.left + 1 && column <= w.left + width) {
          h = row - w.top;
          w.choice = static_cast<std::int16_t>(h);
        }
      } else if (ctx.rightButton != 0) {
        // The right button alone chooses nothing.
      } else if (ctx.charOrRow == 0) {
        if (ctx.scanOrColumn == kUpScan && h > 1) --h;
        if (ctx.scanOrColumn == kDownScan && h < n) ++h;
      } else {
        const char key = UpperAscii(static_cast<char>(ctx.charOrRow));
        if (key == static_cast<char>(kEnterCharacter)) {
          w.choice = static_cast<std::int16_t>(h);
        } else if (key == static_cast<char>(kEscCharacter)) {
          w.choice = -1;
        } else {
          const auto position = hotKeys.find(key);
          if (position != std::string::npos) {
            h = static_cast<int>(position) + 1;
            w.choice = static_cast<std::int16_t>(h);
          }
        }
      }
      if (h != previous) {
        painter.Line(previous, lines[static_cast<std::size_t>(previous - 1)], false);
        painter.Line(h, lines[static_cast<std::size_t>(h - 1)], true);
      }
    }
  } else {
    w.choice = 0;
  }

  // Finish: cursor back, pointer free on the whole screen, buttons up, pointer hidden.
  ui.text.Locate(savedRow, savedColumn, true);
  ctx.topRow = 1;
  ctx.leftColumn = 1;
  ctx.bottomRow = kScreenRows;
  ctx.rightColumn = kScreenColumns;
  ConfinePointer(ui, ctx);
  // The first look at the buttons is a single poll and never waits for input (the poll
  // of the window shown before may have found nothing, and a display-only window is
  // often shown right after one); only while a button is held does the loop wait.
  ui.lastPollEmpty = false;
  do {
    ReadInputEvent(ui, ctx);
  } while (ctx.leftButton != 0);
  HidePointer(ui);
}

}  // namespace vorkel
