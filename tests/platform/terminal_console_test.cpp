/*
 * Runs TerminalConsole against a pseudo-terminal, so that both directions can be watched: bytes
 * typed at the master end come back as input reports, and changes to the screen memory come out
 * there as escape sequences. A test sets the environment first, opens the console inside Pty::Run,
 * drives it by polling, and drains the master end to see what was sent. Results travel through
 * captured locals and are mostly checked once Run has returned. Environment, stdin, stdout and
 * signals belong to the whole process, so two of these tests must not run at once in one process.
 */
#include "platform/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/program_exit.h"

namespace vorkel {
namespace {

// An environment variable set for the life of the object.
class ScopedEnv {
 public:
  // A null value unsets the variable, which is a different case from setting it to an empty
  // string. The old value is copied before setenv or unsetenv runs, because the pointer getenv
  // returns may not survive either call.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable did not exist before, so it is removed again and not
    // left behind as an empty string.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, and the destructor uses it again, so the name must outlive the
  // object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

// A pseudo-terminal of a given size standing in for stdin and stdout while `body` runs.
// Test output would vanish into the terminal meanwhile, so bodies only collect what they
// see; the checks come after the streams are back.
class Pty {
 public:
  Pty(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
    // The master end must not block: Drain reads until nothing is left, and on a blocking
    // descriptor that last read would wait forever.
    if (ok_) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (!ok_) return;
    close(master_);
    close(slave_);
  }
  bool ok() const { return ok_; }

  // The streams are swapped at descriptor level, so curses and stdio both see the terminal. The
  // body has to catch its own exceptions, since the streams are put back by plain statements after
  // the call. A body that returns early when Open fails leaves its results at their starting
  // values, which the checks outside then reject.
  void Run(const std::function<void()>& body) {
    // Text still buffered from before belongs to the real stdout; without this flush it would come
    // out on the terminal and turn up in Drain.
    std::fflush(stdout);
    const int savedIn = dup(STDIN_FILENO);
    const int savedOut = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    body();
    // Flushed before the descriptors go back, so that what the body left in the buffer reaches the
    // terminal and not the test log.
    std::fflush(stdout);
    dup2(savedIn, STDIN_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedIn);
    close(savedOut);
  }

  // What the program wrote to the terminal since the last call.
  std::string Drain() {
    std::string out;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      // With the terminal empty, read returns -1 at once; that is the usual way out of the loop.
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // This changes the size the kernel reports for the terminal. The test process has to raise
    // SIGWINCH for itself afterwards.
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // What the user types.
  void Type(const std::string& bytes) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    (void)written;
  }

 private:
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
};

// Polls the console as the screens do until `count` reports arrived or a second passed.
std::vector<InputReport> Collect(TerminalConsole& console, std::size_t count) {
  // The result may hold fewer than `count` reports, so callers check its size. When nothing
  // arrives, the call takes the full second.
  std::vector<InputReport> reports;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (reports.size() < count && std::chrono::steady_clock::now() < deadline) {
    if (const InputReport* r = console.Peek()) {
      reports.push_back(*r);
      // The report was copied above, before it is taken off the queue; Idle runs only when no
      // report is waiting.
      console.Pop();
    } else {
      console.Idle();
    }
  }
  return reports;
}

TEST(TerminalConsole, RefusesWithoutAUsableTerminal) {
  std::string notTty;
  {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    const int devNull = open("/dev/null", O_RDONLY);
    pty.Run([&] {
      // Run saved its own copy of stdin beforehand, so overwriting the descriptor here is undone
      // with the rest.
      dup2(devNull, STDIN_FILENO);  // stdout stays the terminal
      ScopedEnv term("TERM", "xterm");
      EXPECT_EQ(TerminalConsole::Open({}, notTty), nullptr);
    });
    close(devNull);
  }
  EXPECT_NE(notTty.find("must be a terminal"), std::string::npos) << notTty;

  // Each message is a part the error text must contain: unset, empty and "dumb" must name the
  // variable, an unknown type must be named itself.
  const struct {
    const char* term;
    const char* message;
  } cases[] = {{nullptr, "TERM"}, {"", "TERM"}, {"dumb", "TERM"}, {"no-such-terminal", "no-such-terminal"}};
  for (const auto& c : cases) {
    std::string error;
    bool refused = false;
    Pty pty(25, 80);
    pty.Run([&] {
      ScopedEnv term("TERM", c.term);
      refused = TerminalConsole::Open({}, error) == nullptr;
    });
    EXPECT_TRUE(refused) << (c.term ? c.term : "(unset)");
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(TerminalConsole, DecodesKeysAndMouseFromTheTerminalsBytes) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  std::vector<InputReport> reports;
  // Starts at -1 so that a console that never opened is not mistaken for one that reports no
  // buttons.
  int buttons = -1;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({}, error);
    if (!console) return;
    buttons = console->MouseButtons();
    // Sequences this terminal's description lacks or numbers at run time, Alt as an Esc
    // prefix, a typed UTF-8 character, and a mouse press and release (X10 encoding).
    pty.Type("\033[1;5D\033[15;3~\033OM;\0335\303\251\342\202\254\033[M *#\033[M#*#");
    reports = Collect(*console, 8);
    console->Close();
  });
  EXPECT_EQ(buttons, 2);

  // The euro sign has no code page 437 form: refused, not delivered.
  ASSERT_EQ(reports.size(), 8u);
  // The third number holds the modifiers. In "[1;5D" the 5 is 1 plus 4 for Ctrl, giving 4 here; in
  // "[15;3~" the 3 is 1 plus 2 for Alt, giving 8. "\0335" is Esc followed by the digit 5, as an
  // octal escape takes at most three digits, hence Alt+5. The two bytes \303\251 are e acute, 130
  // in code page 437.
  const KeyStroke keys[] = {{0, 115, 4}, {0, 108, 8}, {13, 224, 0}, {';', 39, 0}, {0, 124, 8}, {130, 0, 0}};
  for (std::size_t i = 0; i < 6; ++i) {
    ASSERT_EQ(reports[i].kind, InputReport::Kind::Key) << i;
    EXPECT_EQ(reports[i].key, keys[i]) << i;
  }
  ASSERT_EQ(reports[6].kind, InputReport::Kind::Mouse);
  // X10 encoding adds 32 to each value: '*' is 42, so column 10, and '#' is 35, so row 3. The
  // leading space is 32, button code 0, a press of the left button; in the second sequence the
  // leading '#' gives 3, a release.
  EXPECT_EQ(reports[6].mouse, (MouseReport{3, 10, 1}));
  ASSERT_EQ(reports[7].kind, InputReport::Kind::Mouse);
  EXPECT_EQ(reports[7].mouse, (MouseReport{3, 10, 0}));
}

// Keys as a person types them, each write followed by a pause, while the console is
// polled as the screens poll it.
std::vector<InputReport> TypeAndCollect(Pty& pty, TerminalConsole& console,
                                        const std::vector<std::pair<std::string, int>>& writes, std::size_t count) {
  // Typing needs a thread of its own, because the pauses only mean something while the console is
  // being polled. The thread holds references to the arguments, so it is joined before the return,
  // even when Collect gave up early.
  std::thread typist([&] {
    for (const auto& [bytes, pauseMilliseconds] : writes) {
      pty.Type(bytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
    }
  });
  std::vector<InputReport> reports = Collect(console, count);
  typist.join();
  return reports;
}

TEST(TerminalConsole, EscapeSequencesAreReadWholeAndEscOnlyAlone) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "xterm-256color");  // whose terminfo lists Home as "\EOH", not tmux's "\E[1~"
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  std::vector<InputReport> reports;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({}, error);
    if (!console) return;
    // Home in tmux's form; Ctrl+Alt+F5; an unknown sequence; F5 split over two reads
    // within the wait (100 ms); F5 cut off by it; Esc alone; Esc and x at once (Alt+x).
    reports = TypeAndCollect(pty, *console,
                             {{"\033[1~", 0}, {"\033[15;7~", 0}, {"\033[99~", 0}, {"\033[1", 1}, {"5~", 0},
                              {"\033[15", 250}, {"\033", 250}, {"\033x", 0}},
                             7);
    console->Close();
  });
  // Eight writes make seven reports, as "[1" and "5~" join into one F5. In "[15;7~" the 7 is 1
  // plus 2 for Alt plus 4 for Ctrl, giving 12. The pauses of 250 ms outlast the wait of 100 ms,
  // and all pauses together, about 501 ms, stay within the second that Collect allows.
  const KeyStroke keys[] = {{0, 71, 0},     {0, 108, 12}, UnknownKey(), {0, 63, 0},
                            UnknownKey(), {27, 1, 0},   {0, 45, 8}};
  ASSERT_EQ(reports.size(), std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(reports[i].kind, InputReport::Kind::Key) << i;
    EXPECT_EQ(reports[i].key, keys[i]) << i;
  }
}

TEST(TerminalConsole, CursorShapesByTheTerminalsCursorStyle) {
  // tmux-256color has the cursor-style sequences (Ss, Se); screen has none, and its
  // block cursor is curses' "very visible" one.
  for (const char* type : {"tmux-256color", "screen"}) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    ScopedEnv term("TERM", type);
    std::string underline, block, closing;
    pty.Run([&] {
      std::string error;
      auto console = TerminalConsole::Open({}, error);
      if (!console) return;
      // A reference into the console's own screen memory: changing it sends nothing until Idle
      // draws. Draining after each step keeps the output of one shape apart from that of the next.
      Cursor& cursor = console->Screen().cursor;
      cursor.visible = true;
      cursor.shape = CursorShape::Underline;
      console->Idle();
      underline = pty.Drain();
      cursor.shape = CursorShape::Block;
      console->Idle();
      block = pty.Drain();
      console->Close();
      closing = pty.Drain();
    });
    SCOPED_TRACE(type);
    const bool styles = std::string(type) == "tmux-256color";
    EXPECT_EQ(underline.find("\033[3 q") != std::string::npos, styles) << underline;  // blinking underline
    EXPECT_EQ(block.find("\033[1 q") != std::string::npos, styles) << block;          // blinking block
    EXPECT_EQ(closing.find("\033[0 q") != std::string::npos, styles) << closing;      // the user's own
    // Without the sequences, no cursor-style request of any number may be sent, not even on
    // closing.
    if (!styles) {
      EXPECT_EQ((underline + block + closing).find(" q"), std::string::npos);
    }
  }
}

TEST(TerminalConsoleDeathTest, ACrashGivesTheCursorStyleBack) {
  // The fast style forks here, so the child writes to this very terminal and the parent can drain
  // it. The threadsafe style would run the test again from its start, with another terminal.
  GTEST_FLAG_SET(death_test_style, "fast");
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  EXPECT_EXIT(
      {
        pty.Run([&] {
          std::string error;
          auto console = TerminalConsole::Open({}, error);
          // A failed Open ends with an exit status, which KilledBySignal does not accept, so it
          // cannot pass for the crash.
          if (!console) std::exit(1);
          std::abort();
        });
      },
      testing::KilledBySignal(SIGABRT), "");
  const std::string output = pty.Drain();
  // Drag reports off, mouse reports off and the alternate screen left, in one unbroken run. The
  // search for the cursor style starts from the last such run, so a style reset sent earlier does
  // not count.
  const auto reset = output.rfind("\033[?1002l\033[?1000l\033[?1049l");
  ASSERT_NE(reset, std::string::npos) << output;
  EXPECT_NE(output.find("\033[0 q", reset), std::string::npos) << output.substr(reset);
}

TEST(TerminalConsole, AResizeRedrawsOrShowsTheNotice) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  std::string small, again;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({}, error);
    if (!console) return;
    console->Screen().At(1, 1).ch = 'Q';
    console->Idle();
    // Drops the first drawing, so that a Q found later can only come from the redraw.
    pty.Drain();
    // The terminal sends SIGWINCH to its foreground programs; this test is none of them.
    pty.Resize(20, 60);
    kill(getpid(), SIGWINCH);
    console->Idle();
    small = pty.Drain();
    pty.Resize(25, 80);
    kill(getpid(), SIGWINCH);
    console->Idle();
    again = pty.Drain();
    console->Close();
  });
  // The notice gives columns before rows, while Resize takes rows first.
  EXPECT_NE(small.find("60 x 20"), std::string::npos) << small;
  EXPECT_EQ(again.find("60 x 20"), std::string::npos) << again;
  EXPECT_NE(again.find('Q'), std::string::npos) << again;  // everything drawn anew
}

TEST(TerminalConsole, CloseRestoresTheTerminalThenPrintsTheScreenText) {
  Pty pty(30, 100);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  std::string output;
  bool opened = false;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({}, error);
    if (!console) return;
    opened = true;
    ScreenMemory& screen = console->Screen();
    // Screen columns count from 1 and the string from 0: column 1 gets 'H', column 5 gets 'o'.
    for (int c = 1; c <= 5; ++c) screen.At(3, c).ch = static_cast<std::uint8_t>("Hello"[c - 1]);
    screen.At(5, 10).ch = 0xC4;  // a box line
    screen.At(5, 11).ch = 0x82;  // e acute
    console->Idle();
    console->Close();
    console->Close();  // a second time does nothing
    output = pty.Drain();
  });
  ASSERT_TRUE(opened);
  // Drag reports go on after curses has taken the screen and off before it gives it back.
  const auto screenTaken = output.find("\033[?1049h");
  const auto dragOn = output.find("\033[?1002h");
  const auto dragOff = output.find("\033[?1002l");
  // Searched from the end, to compare against the last time the screen is given back.
  const auto screenLeft = output.rfind("\033[?1049l");
  ASSERT_NE(screenTaken, std::string::npos);
  ASSERT_NE(dragOn, std::string::npos);
  ASSERT_NE(dragOff, std::string::npos);
  ASSERT_NE(screenLeft, std::string::npos);
  EXPECT_LT(screenTaken, dragOn);
  EXPECT_LT(dragOn, dragOff);
  EXPECT_LT(dragOff, screenLeft);
  // Row 3 is followed by an empty line for row 4, then nine spaces bring row 5 to column 10. Blank
  // cells at the end of a row and blank rows after the last text are not printed. 0xC4 and 0x82
  // come out as their Unicode characters.
  const std::string text = "Hello\r\n\r\n         \u2500\u00E9\r\n";
  ASSERT_GE(output.size(), text.size());
  EXPECT_EQ(output.substr(output.size() - text.size()), text);
}

TEST(TerminalConsole, SoundRingsTheBellAtOnceUnlessQuiet) {
  for (const bool quiet : {false, true}) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    ScopedEnv term("TERM", "tmux-256color");
    std::string rung;
    pty.Run([&] {
      std::string error;
      auto console = TerminalConsole::Open({.mouse = true, .quiet = quiet}, error);
      if (!console) return;
      console->Idle();
      pty.Drain();
      console->Sound(11);
      // No Idle stands between Sound and this Drain, so the bell is found only if Sound sends it
      // out itself.
      rung = pty.Drain();
      console->Close();
    });
    EXPECT_EQ(rung.find('\a') != std::string::npos, !quiet) << (quiet ? "quiet" : "not quiet");
  }
}

TEST(TerminalConsole, MonochromeWithNoColorOrAColourlessTerminal) {
  const struct {
    const char* term;
    const char* noColor;
    bool monochrome;
  } cases[] = {
      {"tmux-256color", nullptr, false}, {"screen", nullptr, false}, {"tmux-256color", "", false},
      {"tmux-256color", "1", true},      {"vt100", nullptr, true},
  };
  for (const auto& c : cases) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    ScopedEnv term("TERM", c.term);
    ScopedEnv noColor("NO_COLOR", c.noColor);
    // Stays empty if the console never opened, which equals neither true nor false and so fails
    // either case.
    std::optional<bool> monochrome;
    pty.Run([&] {
      std::string error;
      auto console = TerminalConsole::Open({}, error);
      if (!console) return;
      monochrome = console->Monochrome();
      console->Close();
    });
    EXPECT_EQ(monochrome, c.monochrome) << c.term << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)");
  }
}

TEST(TerminalConsole, WithoutTheMouseNoReportingIsAskedFor) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  int buttons = -1;
  std::string output;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({.mouse = false}, error);
    if (!console) return;
    buttons = console->MouseButtons();
    console->Idle();
    console->Close();
    output = pty.Drain();
  });
  EXPECT_EQ(buttons, 0);
  // The cut-off prefix matches both 1000 and 1002, the button and drag modes, whether switched on
  // or off.
  EXPECT_EQ(output.find("\033[?100"), std::string::npos);
}

TEST(TerminalConsole, SmallTerminalShowsANoticeAndHoldsKeysBack) {
  Pty pty(20, 60);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  std::string shown;
  // A value no run can deliver, so that a console that failed to open does not look like one that
  // held the key back.
  std::size_t delivered = 99;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({}, error);
    if (!console) return;
    console->Idle();
    pty.Type("x");
    delivered = Collect(*console, 1).size();
    shown = pty.Drain();
    console->Close();
  });
  EXPECT_NE(shown.find("at least 80 x 25"), std::string::npos) << shown;
  EXPECT_NE(shown.find("60 x 20"), std::string::npos) << shown;
  EXPECT_EQ(delivered, 0u);
}

TEST(TerminalConsole, InterruptEndsTheRunAtTheNextPoll) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  ScopedEnv term("TERM", "tmux-256color");
  std::optional<int> status;
  pty.Run([&] {
    std::string error;
    auto console = TerminalConsole::Open({}, error);
    if (!console) return;
    kill(getpid(), SIGINT);  // as the terminal does for Ctrl+C
    // Caught inside the body, so that the console is closed and Run puts the streams back. If no
    // poll throws, the status stays empty and the check fails; SIGINT is 2, so 130 is expected.
    try {
      Collect(*console, 1);
    } catch (const ProgramExit& e) {
      status = e.status;
    }
    console->Close();
  });
  EXPECT_EQ(status, 128 + SIGINT);
}

}  // namespace
}  // namespace vorkel
