#pragma once
// The editing screens called directly: a name table in a record array store, a headless
// console with a script, and a temporary database directory holding CHANGES.LST and
// VORKEL.DCT.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/change_review.h"
#include "editor/editing_screens.h"
#include "editor/name_list_editor.h"
#include "names/name_table.h"
#include "platform/file_system.h"
#include "platform/headless_console.h"
#include "platform/us_keyboard.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "ui/screen_services.h"

namespace vorkel::testing {

// Attributes of the driver's colour context.
inline constexpr int kNormal = 48, kHighlight = 79, kMarked = 49, kHighlightMarked = 79 + 128;
inline constexpr int kMessage = 7, kMenu = 112;

struct Word {
  std::string spelling;
  std::int32_t count = 0;
  std::int16_t mark = 0;
};

class EditingFixture : public ::testing::Test {
 protected:
  EditingFixture() : ui(console) {
    InitScreenContext(ui, ctx);
    ctx.topRow = 1, ctx.leftColumn = 1, ctx.bottomRow = 20, ctx.rightColumn = 80;
    ctx.currentItem = 1;
    ctx.quiet = 0;
    // Something for the screens to cover and give back above, and blank rows below, as
    // the driver's background screen has them.
    for (int r = 1; r <= kScreenRows; ++r)
      for (int c = 1; c <= kScreenColumns; ++c)
        console.Screen().At(r, c) = r <= 20 ? Cell{static_cast<std::uint8_t>('.'), 0x17} : Cell{' ', 7};
  }

  // The table holds the words at positions 1, 2, ... in this order (the tests give them
  // alphabetically, as the editor receives them); old numbers are the positions.
  void SetWords(const std::vector<Word>& words) {
    ASSERT_GT(table.Create(static_cast<std::int32_t>(words.size())), 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
      NameRecord r;
      SetSpelling(r, words[i].spelling);
      r.useCount = words[i].count;
      r.editMark = words[i].mark;
      r.oldNumber = static_cast<std::int32_t>(i + 1);
      table.Put(static_cast<std::int32_t>(i + 1), r);
    }
  }
  // n words W00001, W00002, ... each used once.
  void SetNumberedWords(int n) {
    std::vector<Word> words;
    for (int i = 1; i <= n; ++i) {
      std::string digits = std::to_string(i);
      words.push_back({"W" + std::string(5 - digits.size(), '0') + digits, 1});
    }
    SetWords(words);
  }

  // Runs a screen; `waiting` tells that it was still waiting for input when the script
  // ran out (the screen then stands as it was, not restored).
  bool Edit() {
    return Catching([&] { return EditNameList(ui, ctx, table, *fs, dir.Path(), changeCount, result, error); });
  }
  bool Review(std::int32_t count) {
    return Catching([&] { return ReviewChanges(ui, ctx, table, *fs, dir.Path(), count, result, error); });
  }

  // Script helpers.
  void Key(std::uint8_t scanCode, std::uint8_t shift = 0) { console.Extended(scanCode, shift); }
  void Keys(std::uint8_t scanCode, int times) {
    for (int i = 0; i < times; ++i) Key(scanCode);
  }
  void AltF5() { Key(scan::kAltF5, 8); }
  void TypeLine(const std::string& text) {
    console.Type(text);
    console.Enter();
  }

  // Screen reading.
  std::string Text(int row, int column, int length) const {
    return console.Screen().RowText(row).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
  int Attr(int row, int column) const { return console.Screen().At(row, column).attr; }
  // Rows 1 to 20 as the fixture covers them, before a screen draws or after it gave them back.
  static std::string Background() { return Repeat(Repeat(".", kScreenColumns) + "\n", 20); }
  // Rows first..last as the user sees them, for a whole-frame comparison.
  std::string Frame(int first = 1, int last = kScreenRows) const { return ScreenRows(console.Screen(), first, last); }

  std::string Changes() const { return dir.Exists("CHANGES.LST") ? dir.Read("CHANGES.LST") : "<none>"; }
  NameRecord Name(std::int32_t position) const { return table.Get(position); }
  std::vector<int> Sounds() const { return console.Sounds(); }

  // The change list bytes of records (replaced, replacement).
  static std::string Records(const std::vector<std::pair<int, int>>& records) {
    std::string bytes;
    for (const auto& [p, q] : records) bytes += {static_cast<char>(p & 0xFF), static_cast<char>(p >> 8),
                                                  static_cast<char>(q & 0xFF), static_cast<char>(q >> 8)};
    return bytes;
  }

  HeadlessConsole console;
  Ui ui;
  ScreenContext ctx;
  RecordArrayStore store;
  NameTable table{store};
  TempDir dir;
  PosixFileSystem posix;
  FileSystem* fs = &posix;
  std::int32_t changeCount = -7;
  EditingResult result = EditingResult::None;
  std::string error;
  bool waiting = false;

 private:
  template <typename F>
  bool Catching(F run) {
    waiting = false;
    try {
      return run();
    } catch (const HeadlessConsole::ScriptExhausted&) {
      waiting = true;
      return true;
    }
  }
};

}  // namespace vorkel::testing
