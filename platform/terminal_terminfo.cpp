#include "platform/terminal_terminfo.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
// term.h defines macros named like ordinary words (lines, columns, bell), so this file
// holds nothing else.
#include <term.h>

#include <cstring>

namespace vorkel {
namespace {

// DECSCUSR styles: a blinking block and a blinking underline, as the PC's cursor blinks.
constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3;

std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

bool ReadTerminalDescription(const char* term, int fd, TerminalDescription& description) {
  // setupterm() refusing an unknown type leaves no memory behind, unlike newterm().
  int status = 0;
  if (setupterm(term, fd, &status) != OK) return false;
  description = TerminalDescription{};
  for (const std::string& name : KeyCapabilityNames()) {
    const std::string value = StringCapability(name.c_str());
    const auto key = CapabilityKey(name);
    if (value.size() >= 2 && value.front() == '\033' && key) description.keys.push_back({value, *key});
  }
  const std::string style = StringCapability("Ss");
  if (!style.empty()) {
    description.underlineCursor = tiparm(style.c_str(), kBlinkingUnderline);
    description.blockCursor = tiparm(style.c_str(), kBlinkingBlock);
    description.cursorStyleReset = StringCapability("Se");
  }
  description.mouse = !StringCapability("kmous").empty() || std::strstr(term, "xterm") != nullptr;
  del_curterm(cur_term);
  return true;
}

}  // namespace vorkel
