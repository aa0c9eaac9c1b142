#include "platform/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/program_exit.h"
#include "platform/terminal_signals.h"

namespace vorkel {
namespace {

// Written by the crash handler, which cannot ask curses: mouse reporting off (drag and
// click modes), the alternate screen left, plain attributes, keypad mode off, cursor shown.
constexpr std::string_view kCrashReset = "\033[?1002l\033[?1000l\033[?1049l\033[0m\033[?1l\033>\033[?25h";

// Mouse reports: xterm's press-and-release tracking and its button-event tracking (drags),
// in the X10 encoding. Written straight to the terminal, at points where curses has
// nothing buffered, so that they arrive in order with curses' own output.
constexpr std::string_view kMouseReportsOn = "\033[?1000h\033[?1002h";
constexpr std::string_view kMouseReportsOff = "\033[?1002l\033[?1000l";

// Where the terminal has cursor styles but no sequence of its own to undo them: DECSCUSR 0,
// the terminal's configured style.
constexpr std::string_view kDefaultCursorStyle = "\033[0 q";

void WriteToTerminal(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

constexpr int kIdleWaitMilliseconds = 10;
// One call reads no longer than this, however the bytes keep coming; what is still held
// then goes on waiting in the next call.
constexpr auto kLongestRead = std::chrono::milliseconds(100);
constexpr auto kPresentInterval = std::chrono::milliseconds(33);

SCREEN* Curses(void* screen) { return static_cast<SCREEN*>(screen); }

bool BlankCell(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

}  // namespace

std::string CrashResetSequence(const TerminalDescription& description) {
  return std::string(kCrashReset) + description.cursorStyleReset;
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(const TerminalOptions& options, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    error = "a full-screen terminal is needed, but TERM is unset or dumb";
    return nullptr;
  }
  TerminalDescription description;
  if (!ReadTerminalDescription(term, STDOUT_FILENO, description)) {
    error = std::string("cannot use the terminal type '") + term + "'";
    return nullptr;
  }
  // Terminfo's Se names one fixed style (a steady block under xterm and tmux), not the
  // user's own; style 0 asks the terminal for the style its user configured.
  if (!description.underlineCursor.empty()) description.cursorStyleReset = kDefaultCursorStyle;
  std::setlocale(LC_ALL, "");
  // Before curses starts: curses installs its own handlers for SIGINT, SIGTERM, SIGWINCH
  // and SIGTSTP only where it finds the default ones.
  InstallTerminalSignals(STDOUT_FILENO, CrashResetSequence(description));
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RemoveTerminalSignals();
    error = std::string("cannot use the terminal type '") + term + "'";
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(options, description, screen, Unopened{}));
  console->Setup();
  return console;
}

TerminalConsole::TerminalConsole(const TerminalOptions& options, const TerminalDescription& description,
                                 void* curses, Unopened)
    : options_(options), curses_(curses), description_(description) {}

TerminalConsole::~TerminalConsole() { Close(); }

void TerminalConsole::Setup() {
  cbreak();  // Ctrl+C still raises SIGINT
  noecho();
  nonl();  // Enter arrives as 13
  // The keypad's transmit mode, in which the terminal sends the key strings its terminfo
  // description lists. Curses reads no input: the bytes are read and decoded here.
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // curses would hold its output back while input waits

  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  for (int b = 0; b < 256; ++b)
    glyphNarrow_[b] = utf8_ && wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)))) == 1;

  const char* noColor = std::getenv("NO_COLOR");
  const bool colourWanted = noColor == nullptr || *noColor == '\0';
  if (colourWanted && has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 1)
    depth_ = COLORS >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;

  mouse_ = options_.mouse && description_.mouse;
  KeyDecoderOptions keys;
  keys.utf8 = utf8_;
  keys.mouse = mouse_;
  keys.terminalKeys = description_.keys;
  keys_ = KeyWait(std::move(keys), EscapeDelay(std::getenv("ESCDELAY")));

  erase();
  refresh();
  MouseReporting(true);
}

void TerminalConsole::MouseReporting(bool on) {
  if (mouse_) WriteToTerminal(on ? kMouseReportsOn : kMouseReportsOff);
}

void TerminalConsole::Close() {
  if (!open_) return;
  open_ = false;
  refresh();  // what curses holds goes out before the terminal's own sequences
  if (cursorStyle_ != nullptr) WriteToTerminal(description_.cursorStyleReset);
  MouseReporting(false);
  endwin();
  delscreen(Curses(curses_));
  RemoveTerminalSignals();
  PrintScreenText();
}

void TerminalConsole::PrintScreenText() const {
  int first = 0;
  int last = -1;
  std::array<int, kScreenRows + 1> length{};
  for (int row = 1; row <= kScreenRows; ++row) {
    int n = kScreenColumns;
    while (n > 0 && BlankCell(screen_.At(row, n).ch)) --n;
    length[row] = n;
    if (n > 0) {
      if (first == 0) first = row;
      last = row;
    }
  }
  for (int row = first; row <= last && first > 0; ++row) {
    const std::string text = screen_.RowText(row).substr(0, static_cast<std::size_t>(length[row]));
    std::string line;
    if (utf8_) {
      line = Cp437ToUtf8(text);
    } else {
      for (char c : text) line += Cp437ToAscii(static_cast<std::uint8_t>(c));
    }
    line += '\n';
    std::fputs(line.c_str(), stdout);
  }
  std::fflush(stdout);
}

// --- input ---

void TerminalConsole::CheckInterrupt() const {
  if (const int signal = PendingInterrupt(); signal != 0) EndProgram(128 + signal);
}

int TerminalConsole::PendingStop() { return PendingInterrupt(); }

const InputReport* TerminalConsole::Peek() {
  CheckInterrupt();
  if (queue_.empty()) {
    ReadInput(0);
    CheckInterrupt();
  }
  return queue_.empty() ? nullptr : &queue_.front();
}

void TerminalConsole::Pop() {
  if (!queue_.empty()) queue_.pop_front();
}

bool TerminalConsole::TakeMouse(MouseReport& report) {
  ReadInput(0);
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->kind == InputReport::Kind::Mouse) {
      report = it->mouse;
      queue_.erase(it);
      return true;
    }
  }
  return false;
}

void TerminalConsole::Idle() {
  CheckInterrupt();
  PresentNow();
  ReadInput(kIdleWaitMilliseconds);
  CheckInterrupt();
}

void TerminalConsole::ReadInput(int waitMilliseconds) {
  if (!open_) return;  // closed: curses is gone, nothing more comes in
  HandleSignals();
  std::vector<DecodedInput> decoded;
  // Held from the last call: no longer than its wait has left.
  if (keys_.Pending()) {
    const auto left = keys_.Left(KeyClock::now());
    waitMilliseconds = std::min(waitMilliseconds, static_cast<int>(left.count()));
  }
  ReadBytes(waitMilliseconds, decoded);
  // A sequence or character begun: the rest follows within the wait, or it ends as it is
  // (a lone Esc, a cut-off sequence).
  const auto start = KeyClock::now();
  while (keys_.Pending()) {
    const auto now = KeyClock::now();
    keys_.Expire(now, decoded);
    const auto left = std::min(keys_.Left(now),
                               std::chrono::ceil<std::chrono::milliseconds>(kLongestRead - (now - start)));
    if (!keys_.Pending() || left.count() <= 0) break;
    ReadBytes(static_cast<int>(left.count()), decoded);
  }
  Deliver(decoded);
  HandleSignals();
}

bool TerminalConsole::ReadBytes(int waitMilliseconds, std::vector<DecodedInput>& decoded) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int ready = poll(&input, 1, std::max<int>(0, static_cast<int>(left.count())));
    if (ready > 0) break;
    if (ready == 0 || errno != EINTR || PendingInterrupt() != 0) return false;
    // Another signal (a resize) cut the wait short: wait out the rest.
  }
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    keys_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), KeyClock::now(), decoded);
    return true;
  }
  if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // The terminal is gone: the run ends as a hang-up ends it.
    EndProgram(128 + SIGHUP);
  }
  return false;
}

void TerminalConsole::Deliver(const std::vector<DecodedInput>& decoded) {
  for (const DecodedInput& d : decoded) {
    switch (d.kind) {
      case DecodedInput::Kind::Refused:
        Bell();
        break;
      case DecodedInput::Kind::Key:
        if (TooSmall()) break;  // the user cannot see what the key would act on
        queue_.push_back(InputReport{InputReport::Kind::Key, d.key, {}});
        break;
      case DecodedInput::Kind::Mouse:
        if (!mouse_ || TooSmall()) break;
        if (const auto notch = MouseTracker::WheelNotch(d.mouse, d.row, d.column)) {
          queue_.push_back(*notch);
          break;
        }
        if (const auto report = pointer_.Apply(d.mouse, d.row, d.column))
          queue_.push_back(InputReport{InputReport::Kind::Mouse, {}, *report});
        break;
    }
  }
}

void TerminalConsole::HandleSignals() {
  if (TakeSuspend()) Suspend();
  if (TakeResize()) Resize();
}

void TerminalConsole::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  shownValid_ = false;
  tooSmallShown_ = false;
  clearok(curscr, TRUE);
  PresentNow();
}

// Ctrl+Z: the terminal goes back to the shell as at the end of a run, and comes back as it
// was when the program is continued.
void TerminalConsole::Suspend() {
  refresh();
  if (cursorStyle_ != nullptr) WriteToTerminal(description_.cursorStyleReset);
  MouseReporting(false);
  endwin();
  StopUntilContinued();
  keypad(stdscr, TRUE);
  cursorMode_ = -1;
  cursorStyle_ = nullptr;
  Resize();  // the window may have changed meanwhile; also redraws everything
  MouseReporting(true);
}

// --- time and sound ---

std::uint32_t TerminalConsole::Ticks() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) * 182 / 10000);
}

void TerminalConsole::Sound(int) { Bell(); }

void TerminalConsole::Bell() {
  if (open_ && !options_.quiet) beep();
}

// --- presentation ---

void TerminalConsole::Present() {
  // A long pass reads no input: a resize or Ctrl+Z noted meanwhile is taken here, so the
  // screen follows the window and the shell gets the terminal back without waiting for
  // the pass to end.
  HandleSignals();
  if (std::chrono::steady_clock::now() - lastPresent_ < kPresentInterval) return;
  PresentNow();
}

bool TerminalConsole::TooSmall() const {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  return rows < kScreenRows || columns < kScreenColumns;
}

void TerminalConsole::PresentNow() {
  if (!open_) return;
  lastPresent_ = std::chrono::steady_clock::now();
  if (TooSmall()) {
    if (!tooSmallShown_) ShowTooSmall();
    return;
  }
  if (tooSmallShown_) {
    tooSmallShown_ = false;
    shownValid_ = false;
  }
  bool changed = false;
  if (!shownValid_) {
    erase();  // also blanks whatever lies beyond 80 x 25 in a larger terminal
    changed = true;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen_.At(row, column);
      Cell& shown = shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
      if (shownValid_ && shown == cell) continue;
      DrawCell(row, column, cell);
      shown = cell;
      changed = true;
    }
  }
  shownValid_ = true;
  if (changed || screen_.cursor != shownCursor_) {
    ShowCursor();
    refresh();
    // After curses' own output, which it has sent by now.
    if (cursorStyleDue_) WriteToTerminal(*cursorStyle_);
    cursorStyleDue_ = false;
  }
}

void TerminalConsole::ShowTooSmall() {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  const std::string lines[] = {
      "Brindlecart needs a window of at least 80 x 25 characters.",
      "This one is " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
      "Please make the window larger.",
  };
  erase();
  attrset(A_NORMAL);
  for (int i = 0; i < 3 && i < rows; ++i) mvaddnstr(i, 0, lines[i].c_str(), columns);
  curs_set(0);
  cursorMode_ = 0;
  refresh();
  tooSmallShown_ = true;
  shownValid_ = false;
}

void TerminalConsole::DrawCell(int row, int column, const Cell& cell) {
  const CellStyle style = StyleFor(cell.attr, depth_);
  attr_t attributes = A_NORMAL;
  if (style.bold) attributes |= A_BOLD;
  if (style.blink) attributes |= A_BLINK;
  if (style.reverse) attributes |= A_REVERSE;
  const short pair = depth_ == ColourDepth::Monochrome ? 0 : PairFor(style.foreground, style.background);
  if (glyphNarrow_[cell.ch]) {
    const wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t glyph{};
    setcchar(&glyph, text, attributes, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &glyph);
  } else {
    const auto ascii = static_cast<chtype>(static_cast<unsigned char>(Cp437ToAscii(cell.ch)));
    mvaddch(row - 1, column - 1, ascii | attributes | static_cast<chtype>(COLOR_PAIR(pair)));
  }
}

short TerminalConsole::PairFor(int foreground, int background) {
  short& pair = pairs_[static_cast<std::size_t>(foreground * 8 + background)];
  if (pair == 0 && nextPair_ < COLOR_PAIRS) {
    init_pair(nextPair_, static_cast<short>(foreground), static_cast<short>(background));
    pair = nextPair_++;
  }
  return pair;  // 0 (the terminal's own colours) only if the terminal runs out of pairs
}

// The shape comes from the terminal's cursor-style sequence where it has one; else from
// curses' two visible cursors, of which the "very visible" one is often a block.
void TerminalConsole::ShowCursor() {
  const Cursor& cursor = screen_.cursor;
  const bool styles = !description_.underlineCursor.empty();
  const bool block = cursor.shape == CursorShape::Block;
  const int mode = !cursor.visible ? 0 : (block && !styles) ? 2 : 1;
  if (mode != cursorMode_) {
    curs_set(mode);
    cursorMode_ = mode;
  }
  if (cursor.visible && styles) {
    const std::string* style = block ? &description_.blockCursor : &description_.underlineCursor;
    if (style != cursorStyle_) {
      cursorStyle_ = style;
      cursorStyleDue_ = true;
    }
  }
  if (cursor.visible && ScreenMemory::Inside(cursor.row, cursor.column)) move(cursor.row - 1, cursor.column - 1);
  shownCursor_ = cursor;
}

}  // namespace vorkel
