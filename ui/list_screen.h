#pragma once
// The machinery of the two list screens (the name list editor and the change review): a
// framed list of items laid out in columns inside the context's rectangle, a highlight the
// user moves with the keys or the mouse, paging and a scroll bar when the list does not
// fit, a menu bar on row 25, and the covered screen area saved at the start and restored
// at the end. Each screen supplies its items, its menu bar and what its own keys do.
//
// A screen runs it like this:
//   ListScreen list(ui, ctx, setup);
//   if (!list.Open()) return;          // the area could not be saved
//   ...the screen's own start...
//   list.Update();
//   for (;;) {
//     const ListAction action = list.NextAction();
//     ...act on it, or list.ErrorSound()...
//     list.Update();
//   }
//   list.Close();

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/input.h"
#include "ui/screen_context.h"
#include "ui/ui.h"

namespace vorkel {

// Row of the menu bar, and its colours: black on light grey.
inline constexpr int kMenuBarRow = 25;
inline constexpr int kMenuBarAttr = 7 * 16 + 0;

// One item of the menu bar: its text at a column of row 25. A left-button press on any
// column the text covers chooses it.
struct ListMenuItem {
  std::string text;
  int column = 0;
};

// What a list item shows: its text (padded or cut to the column width) and whether it is
// drawn in the marked colour.
struct ListItem {
  std::string text;
  bool marked = false;
};

struct ListScreenSetup {
  std::int32_t count = 0;   // N, the items are positions 1 to N
  int columnWidth = 0;      // the starting width; the layout widens it to share the room
  bool oneColumn = false;   // one column of exactly columnWidth, whatever the room
  int errorSound = 0;       // the screen's sound effect for a refused key or action
  std::vector<ListMenuItem> menu;
  std::function<ListItem(std::int32_t position)> item;
};

// Input that the list leaves to its screen: a key other than the navigation keys, or a
// left-button press on an item of the menu bar.
struct ListAction {
  int menuItem = 0;  // 1-based index of the pressed menu item; 0 for a key
  KeyStroke key;      // the key, when menuItem is 0

  // An extended key (character 0) is known by its scan code, any other by its character.
  bool IsExtendedKey(int scanCode) const { return menuItem == 0 && key.IsExtended() && key.scan == scanCode; }
  bool IsCharacter(int c) const { return menuItem == 0 && key.character != 0 && key.character == c; }
};

// One of a screen's action keys and the menu item it stands for: an extended key by its
// scan code (with the shift flags it needs, or any when shiftFlags is -1), or a character.
struct ActionKey {
  int scan = 0;
  int character = 0;
  int shiftFlags = -1;
  int menuItem = 0;
};

// The menu item an action chooses: the item pressed on the menu bar, or the item its key
// stands for in `keys`; 0 for a key that is no action of the screen.
int ChosenMenuItem(const ListAction& action, std::span<const ActionKey> keys);

class ListScreen {
 public:
  ListScreen(Ui& ui, ScreenContext& ctx, ListScreenSetup setup);
  ListScreen(const ListScreen&) = delete;
  ListScreen& operator=(const ListScreen&) = delete;

  // Hides the pointer, saves the context's rectangle (unless keepScreen is set), lays the
  // list out, draws the frame and the scroll bar and shows the pointer again. False, after
  // the error sound, when the area cannot be saved; the screen must then return at once.
  bool Open();

  // Brings the display up to date with the requested position: a new page when it lies
  // off the page, else only the old and the new highlighted items; then the scroll bar.
  void Update();

  // Reads input until something for the screen comes: navigation keys, the mouse wheel,
  // clicks and drags on the items and the scroll bar are handled here (each followed by
  // Update).
  ListAction NextAction();

  // Leaves the screen: waits for a held mouse button to come up (so that a click that
  // ended this screen does not act on the next one), puts the highlighted position into
  // currentItem, restores the saved area and the pointer's visibility.
  void Close();

  // After an action chosen with the mouse: waits until the button is up, so that one
  // press acts once. Only the mouse is read, and only while a button is held, so no key
  // or later click is taken.
  void AwaitRelease();

  // After a deletion: reads input events until one reports the left button up, at least
  // once. A keystroke waiting at that moment is what the first read reports, so it is
  // taken and dropped; a held button is waited for until it comes up.
  void ReadUntilLeftButtonUp();

  // The screen's error sound, unless the context is quiet.
  void ErrorSound();
  // Redraws the highlighted item at the next Update, though the highlight does not move.
  void ForceRedraw() { forceRedraw_ = true; }
  std::int32_t Highlighted() const { return highlighted_; }

  // Where the list stands: the first position of the page and the highlighted one.
  struct Place {
    std::int32_t first = 0;
    std::int32_t highlighted = 0;
  };
  Place Where() const { return Place{first_, highlighted_}; }
  // Moves the highlight to `position` at the next Update, as Home, End or Left and Right
  // move it: a position off the page moves the page by whole columns.
  void Request(std::int32_t position);
  // Puts the list back where Where found it, page and highlight, at the next Update.
  void Return(const Place& place);

  // The layout, once opened.
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  std::int32_t First() const { return first_; }
  std::int32_t Last() const { return last_; }

 private:
  void Layout();
  void MakeZones();
  HotZone SlotZone(std::int32_t slot) const;
  void Repage();
  void DrawItem(std::int32_t position, bool highlighted);
  void BlankSlot(std::int32_t slot);
  void DrawMenuBar();
  void DrawScrollBar(std::int32_t position);
  void Write(int row, int column, const std::string& text, int attr);
  // Handles a key; false when it is not a navigation key.
  bool Navigate(int scan);
  // Moves the highlight one item up (-1) or down (+1), round to the other end when the
  // context wraps around; false at an end it cannot pass.
  bool StepHighlight(int direction);
  // A notch of the mouse wheel (-1 up, +1 down): the highlight moves as Up and Down move
  // it, one item a notch, without the error sound at the ends.
  void Wheel(int notch);
  // Handles a left-button press; true when it chose a menu item (put into `action`).
  bool Click(const MouseReport& press, ListAction& action);
  std::int32_t Limit(std::int32_t position) const;

  Ui& ui_;
  ScreenContext& ctx_;
  ListScreenSetup setup_;

  bool pointerWasVisible_ = false;
  bool saved_ = false;
  std::uint16_t savedArea_ = 0;

  int columns_ = 1;
  int columnWidth_ = 0;
  int rows_ = 1;
  std::int32_t perPage_ = 0;
  std::int32_t first_ = 0;
  std::int32_t last_ = 0;
  std::int32_t highlighted_ = 0;
  std::int32_t requested_ = 0;
  bool forceRedraw_ = false;
  bool repage_ = false;  // the page moves at the next Update though the highlight stays on it
  int scrollKind_ = 0;
  std::vector<HotZone> zones_;  // zone i is zones_[i - 1]
  int lastScan_ = 0;            // scan code of the last input when it was an extended key
};

}  // namespace vorkel
