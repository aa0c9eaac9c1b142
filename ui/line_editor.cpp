#include "ui/line_editor.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "common/text_rules.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {
namespace {

// The error beep: 999 Hz for one clock tick.
constexpr int kErrorBeep = 999;

// The text being edited. It never becomes shorter while editing: a removed character
// pulls the rest left and a space is appended, so that the old last character is
// overwritten when the field is written again.
struct Field {
  std::string text;
  std::size_t maximum = 0;
  std::size_t cursor = 0;  // 0..maximum; at the text's length it stands after the last character
  bool insert = true;

  std::size_t Last() const { return text.empty() ? 0 : text.size() - 1; }
  // Past the end of the text there is no space under the cursor.
  bool SpaceAt(std::size_t i) const { return i < text.size() && text[i] == ' '; }

  void RemoveAt(std::size_t i) {
    text.erase(i, 1);
    text += ' ';
  }

  // Answers false when the key calls for the error beep.
  bool Apply(KeyCode key) {
    switch (key) {
      case ExtendedKeyCode(scan::kInsert):
        insert = !insert;
        return true;
      case key_char::kBackspace:
        if (cursor > 0) RemoveAt(--cursor);
        return true;
      case ExtendedKeyCode(scan::kDelete):
        if (cursor < text.size()) RemoveAt(cursor);
        return true;
      case ExtendedKeyCode(scan::kLeft):
        if (cursor > 0) --cursor;
        return true;
      case ExtendedKeyCode(scan::kRight):
        if (cursor + 1 < text.size()) ++cursor;
        return true;
      case ExtendedKeyCode(scan::kHome):
        cursor = 0;
        return true;
      case ExtendedKeyCode(scan::kEnd):
        cursor = Last();
        return true;
      case ExtendedKeyCode(scan::kCtrlRight):
        WordRight();
        return true;
      case ExtendedKeyCode(scan::kCtrlLeft):
        WordLeft();
        return true;
      default:
        if (key >= 32 && key <= 255) return Type(static_cast<char>(key));
        return false;
    }
  }

  // To the first letter of the next word, never beyond the last character.
  void WordRight() {
    if (cursor >= Last()) return;
    while (cursor < Last() && !SpaceAt(cursor)) ++cursor;
    while (cursor < Last() && SpaceAt(cursor)) ++cursor;
  }

  // Back over the rest of the current word, the spaces before it and the word before
  // them, then onto that word's first letter.
  void WordLeft() {
    while (cursor > 0 && !SpaceAt(cursor)) --cursor;
    while (cursor > 0 && SpaceAt(cursor)) --cursor;
    while (cursor > 0 && !SpaceAt(cursor)) --cursor;
    if (cursor != 0) ++cursor;
  }

  // A character goes in at the cursor (over the one there in overtype mode); a text that
  // grows past the maximum loses its last character. The cursor cannot pass the field's
  // last place: typing there beeps.
  bool Type(char c) {
    if (!insert && cursor < text.size()) {
      text[cursor] = c;
    } else {
      text.insert(cursor, 1, c);
      if (text.size() > maximum) text.resize(maximum);
    }
    if (cursor < maximum) {
      ++cursor;
      return true;
    }
    return false;
  }
};

}  // namespace

std::string EditLine(Ui& ui, std::string text, int maximum) {
  const int row = ui.text.Row();
  const int column = ui.text.Column();
  Field field{std::move(text), static_cast<std::size_t>(std::max(0, maximum))};
  for (;;) {
    ui.text.Locate(row, column, true);
    ui.text.Print(field.text);
    ui.text.Locate(row, column + static_cast<int>(field.cursor));
    ui.Screen().cursor.shape = field.insert ? CursorShape::Underline : CursorShape::Block;
    ui.text.ShowCursor(true);
    const KeyCode key = WaitKeyCode(ui);
    if (key == key_char::kEnter) break;
    if (!field.Apply(key)) ui.console.Sound(kErrorBeep);
  }
  ui.text.ShowCursor(false);
  field.text.resize(WithoutTrailingBlanks(field.text).size());
  return field.text;
}

}  // namespace vorkel
