#include "platform/terminal_console.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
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

// Drag reports: xterm's button-event tracking, which curses does not ask for itself.
// Written straight to the terminal, at points where curses has nothing buffered, so that
// they arrive in order with curses' own output.
constexpr std::string_view kDragReportsOn = "\033[?1002h";
constexpr std::string_view kDragReportsOff = "\033[?1002l";

void WriteToTerminal(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

constexpr int kIdleWaitMilliseconds = 10;
constexpr auto kPresentInterval = std::chrono::milliseconds(33);

SCREEN* Curses(void* screen) { return static_cast<SCREEN*>(screen); }

bool BlankCell(std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

bool TerminalTypeKnown(const char* term);  // at the end of the file

}  // namespace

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
  if (!TerminalTypeKnown(term)) {
    error = std::string("cannot use the terminal type '") + term + "'";
    return nullptr;
  }
  std::setlocale(LC_ALL, "");
  // Before curses starts: curses installs its own SIGINT and SIGTERM handlers only where
  // it finds the default ones.
  InstallTerminalSignals(STDOUT_FILENO, kCrashReset);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RemoveTerminalSignals();
    error = std::string("cannot use the terminal type '") + term + "'";
    return nullptr;
  }
  std::unique_ptr<TerminalConsole> console(new TerminalConsole(options, screen, Unopened{}));
  console->Setup();
  return console;
}

TerminalConsole::TerminalConsole(const TerminalOptions& options, void* curses, Unopened)
    : options_(options), curses_(curses) {}

TerminalConsole::~TerminalConsole() { Close(); }

void TerminalConsole::Setup() {
  set_escdelay(25);  // a lone Esc is told from an Alt prefix this quickly
  cbreak();          // Ctrl+C still raises SIGINT
  noecho();
  nonl();  // Enter arrives as 13
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);

  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  for (int b = 0; b < 256; ++b)
    glyphNarrow_[b] = utf8_ && wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b)))) == 1;

  const char* noColor = std::getenv("NO_COLOR");
  const bool colourWanted = noColor == nullptr || *noColor == '\0';
  if (colourWanted && has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS > 1)
    depth_ = COLORS >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;

  const auto sequences = DefinedSequences();
  for (std::size_t i = 0; i < sequences.size(); ++i)
    define_key(std::string(sequences[i].sequence).c_str(), kFirstDefinedKeyCode + static_cast<int>(i));

  if (options_.mouse) {
    const mmask_t granted = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    if ((granted & BUTTON1_PRESSED) != 0) {
      mouse_ = true;
      mouseinterval(0);  // presses and releases as they happen, not folded into clicks
    } else {
      mousemask(0, nullptr);
    }
  }
  erase();
  refresh();
  if (mouse_) WriteToTerminal(kDragReportsOn);
}

void TerminalConsole::Close() {
  if (!open_) return;
  open_ = false;
  if (mouse_) {
    WriteToTerminal(kDragReportsOff);
    mousemask(0, nullptr);
  }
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
  const auto queueKey = [this](const KeyStroke& key) {
    if (TooSmall()) return;  // the user cannot see what the key would act on
    InputReport report;
    report.kind = InputReport::Kind::Key;
    report.key = key;
    queue_.push_back(report);
  };
  const auto flushEsc = [&] {
    if (const auto esc = keys_.Flush()) queueKey(*esc);
  };

  wtimeout(stdscr, waitMilliseconds);
  for (;;) {
    wint_t code = 0;
    const int kind = wget_wch(stdscr, &code);
    if (kind == ERR) break;  // nothing more, or a signal cut the wait short
    wtimeout(stdscr, 0);
    const bool functionKey = kind == KEY_CODE_YES;
    const int value = static_cast<int>(code);
    if (functionKey && value == KEY_RESIZE) {
      flushEsc();
      shownValid_ = false;
      tooSmallShown_ = false;
      clearok(curscr, TRUE);
      PresentNow();
      continue;
    }
    if (functionKey && value == KEY_MOUSE) {
      flushEsc();
      TakeMouseEvent();
      continue;
    }
    for (const KeyStroke& key : keys_.Feed(value, functionKey)) queueKey(key);
    if (RefusedCharacter(value, functionKey)) Bell();
  }
  flushEsc();
}

void TerminalConsole::TakeMouseEvent() {
  MEVENT event{};
  if (getmouse(&event) != OK || TooSmall()) return;
  for (const MouseChange& change : MouseChangesFor(event.bstate)) {
    if (const auto report = pointer_.Apply(change, event.y + 1, event.x + 1)) {
      InputReport item;
      item.kind = InputReport::Kind::Mouse;
      item.mouse = *report;
      queue_.push_back(item);
    }
  }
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

void TerminalConsole::ShowCursor() {
  const Cursor& cursor = screen_.cursor;
  const int mode = !cursor.visible ? 0 : cursor.shape == CursorShape::Block ? 2 : 1;
  if (mode != cursorMode_) {
    curs_set(mode);
    cursorMode_ = mode;
  }
  if (cursor.visible && ScreenMemory::Inside(cursor.row, cursor.column)) move(cursor.row - 1, cursor.column - 1);
  shownCursor_ = cursor;
}

}  // namespace vorkel

// term.h defines macros named like ordinary words (lines, columns, bell), so it comes in
// only here, after all other code.
#include <term.h>

namespace vorkel {
namespace {

// Asks the terminal database before newterm() does: newterm() refused for an unknown type
// leaves memory behind that leak checkers report, setupterm() does not.
bool TerminalTypeKnown(const char* term) {
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return false;
  del_curterm(cur_term);
  return true;
}

}  // namespace
}  // namespace vorkel
