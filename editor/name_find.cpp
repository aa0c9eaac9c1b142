#include "editor/name_find.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_rules.h"
#include "platform/us_keyboard.h"
#include "ui/input.h"

namespace vorkel {
namespace {

constexpr std::size_t kMaxFindText = kNameSpellingLength;
constexpr std::string_view kFindLabel = "Find: ";

std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = LowerAscii(c);
  return folded;
}

// The spelling at position p, all 16 characters, folded as the list's order folds it.
struct FoldedSpelling {
  FoldedSpelling(const NameTable& table, std::int32_t p) : letters(table.GetSpelling(p)) {
    for (char& c : letters) c = LowerAscii(c);
  }
  std::string_view Text() const { return std::string_view(letters.data(), letters.size()); }
  NameTable::Spelling letters;
};

// The first position whose spelling begins with `folded`.
std::optional<std::int32_t> FirstStartingWith(const NameTable& table, const std::string& folded) {
  for (std::int32_t p = 1; p <= table.Total(); ++p)
    if (FoldedSpelling(table, p).Text().starts_with(folded)) return p;
  return std::nullopt;
}

struct NextMatch {
  std::int32_t position = 0;
  bool wentRound = false;
};

// The next position after `from` whose spelling holds `folded`, going on from the first
// position past the last; never `from` itself.
std::optional<NextMatch> NextContaining(const NameTable& table, const std::string& folded, std::int32_t from) {
  const std::int32_t n = table.Total();
  for (std::int32_t step = 1; step < n; ++step) {
    const std::int32_t p = (from - 1 + step) % n + 1;
    if (FoldedSpelling(table, p).Text().find(folded) != std::string_view::npos) return NextMatch{p, p < from};
  }
  return std::nullopt;
}

// Row 24's cells, the cursor and the text colours, as they were before Find drew on them.
// Put back by Restore as Find closes (a run that ends while Find is open leaves the
// screen as it is, like every other screen).
class FindLineKeeper {
 public:
  explicit FindLineKeeper(Ui& ui)
      : ui_(ui), cursor_(ui.Screen().cursor), foreground_(ui.text.Foreground()), background_(ui.text.Background()) {
    for (int c = 1; c <= kScreenColumns; ++c) row_[static_cast<std::size_t>(c - 1)] = ui.Screen().At(kFindRow, c);
  }
  void Restore() const {
    for (int c = 1; c <= kScreenColumns; ++c) ui_.Screen().At(kFindRow, c) = row_[static_cast<std::size_t>(c - 1)];
    ui_.Screen().cursor = cursor_;
    ui_.text.SetColours(foreground_, background_);
  }

 private:
  Ui& ui_;
  std::array<Cell, kScreenColumns> row_;
  Cursor cursor_;
  int foreground_;
  int background_;
};

// "Find: " and the text, white on black, the cursor after the text.
void DrawFindLine(Ui& ui, const std::string& text) {
  ui.text.SetColours(7, 0);
  ui.text.Locate(kFindRow, kFindColumn, true);
  std::string line(kFindLabel);
  line += text;
  line.resize(kFindLabel.size() + kMaxFindText, ' ');
  ui.text.Print(line);
  ui.text.Locate(kFindRow, kFindColumn + static_cast<int>(kFindLabel.size() + text.size()));
  ui.Screen().cursor.shape = CursorShape::Underline;
  ui.text.ShowCursor(true);
}

}  // namespace

bool IsFindKey(const ListAction& action) {
  return action.IsExtendedKey(scan::kF3) || action.IsCharacter(key_char::kCtrlF);
}

void FindName(Ui& ui, ListScreen& list, const NameTable& table) {
  const ListScreen::Place start = list.Where();
  const FindLineKeeper keeper(ui);
  std::string text;
  // Moves the highlight to the first word beginning with the text; false when none does.
  const auto findFromTop = [&] {
    if (text.empty()) {
      list.Return(start);
      return true;
    }
    const std::optional<std::int32_t> found = FirstStartingWith(table, Folded(text));
    if (found) list.Request(*found);
    return found.has_value();
  };
  for (;;) {
    DrawFindLine(ui, text);
    const KeyCode key = WaitKeyCode(ui);
    bool answered = true;
    if (key == key_char::kEnter) {
      break;
    } else if (key == key_char::kEsc) {
      list.Return(start);
      break;
    } else if (key == key_char::kBackspace) {
      if (text.empty()) {
        answered = false;
      } else {
        text.pop_back();
        answered = findFromTop();
      }
    } else if (key == ExtendedKeyCode(scan::kF3) || key == key_char::kCtrlF) {
      const std::optional<NextMatch> next =
          text.empty() ? std::nullopt : NextContaining(table, Folded(text), list.Highlighted());
      if (next) list.Request(next->position);
      answered = next.has_value() && !next->wentRound;
    } else if (key >= 32 && key <= 255 && text.size() < kMaxFindText) {
      text += static_cast<char>(key);
      answered = findFromTop();
    } else {
      answered = false;
    }
    if (!answered) list.ErrorSound();
    list.Update();
  }
  keeper.Restore();
  list.Update();
}

}  // namespace vorkel
