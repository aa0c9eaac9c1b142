#include "editor/name_list_editor.h"

#include "editor/change_list_file.h"
#include "editor/dictionary_append.h"
#include "editor/line_editor.h"
#include "editor/list_screen.h"
#include "editor/message_area.h"
#include "editor/spelling_text.h"
#include "names/root_word.h"
#include "platform/us_keyboard.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

constexpr int kStartingColumnWidth = 18;
constexpr int kMaxSpelling = static_cast<int>(kNameSpellingLength);

enum MenuItem { kProceed = 1, kDeleteName, kEditName, kQuit };

// Markers of a name's state in editMark.
constexpr std::int16_t kSlated = -1;
constexpr std::int16_t kRespelled = 1;

void ShowRootWordRefusal(Ui& ui) {
  PrintMessage(ui, 21, 25, "Sorry");
  PrintMessage(ui, 22, 25, "NAME is a special case in the PAF database.");
  PrintMessage(ui, 23, 25, "Therefore, you can not change it in anyway.");
  WaitForKeyAndClear(ui);
}

class NameListEditor {
 public:
  NameListEditor(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, const std::string& directory,
                 std::int32_t& changeCount, EditingResult& result, std::string& error)
      : ui_(ui),
        ctx_(ctx),
        table_(table),
        fs_(fs),
        directory_(directory),
        changeCount_(changeCount),
        result_(result),
        error_(error),
        changes_(fs),
        list_(ui, ctx, Setup()) {}

  bool Run() {
    if (!changes_.OpenForEditing(directory_, error_)) {
      changeCount_ = 0;
      result_ = EditingResult::Quit;
      return false;
    }
    if (!list_.Open()) return true;
    changeCount_ = 0;
    if (ctx_.quiet == 0) PlaySound(ui_, kOpeningSound);
    list_.Update();

    bool ok = true;
    for (bool running = true; running;) {
      const ListAction action = list_.NextAction();
      running = Act(action, ok);
      if (running) list_.Update();
    }
    list_.Close();
    return ok;
  }

 private:
  ListScreenSetup Setup() {
    ListScreenSetup setup;
    setup.count = table_.Total();
    setup.columnWidth = kStartingColumnWidth;
    setup.errorSound = kErrorSound;
    setup.menu = {{"  Proceed  ", 2}, {"  Delete Name  ", 15}, {"  Edit Name  ", 35}, {"  Quit  ", 70}};
    setup.item = [this](std::int32_t position) {
      const NameRecord record = table_.Get(position);
      return ListItem{FormatNameLine(record), record.editMark != 0};
    };
    return setup;
  }

  // Answers whether the screen goes on; `ok` turns false when a file failed.
  bool Act(const ListAction& action, bool& ok) {
    static constexpr ActionKey kKeys[] = {{scan::kDelete, 0, -1, kDeleteName},
                                          {scan::kAltF5, 0, 8, kQuit},
                                          {0, 13, -1, kEditName},
                                          {0, 27, -1, kProceed}};
    const int choice = ChosenMenuItem(action, kKeys);
    if (choice == 0) {
      list_.ErrorSound();
      return true;
    }
    switch (choice) {
      case kProceed:
        result_ = EditingResult::Proceed;
        return false;
      case kQuit:
        result_ = EditingResult::Quit;
        return false;
      case kDeleteName:
        ok = DeleteName(list_.Highlighted());
        // One press deletes once; the read that waits for the button also takes a key
        // typed behind the deletion.
        if (ok) list_.ReadUntilLeftButtonUp();
        break;
      case kEditName:
        // The line editor reads the keyboard only; a press held through it would choose
        // Edit Name again as soon as it returns.
        list_.AwaitRelease();
        ok = EditName(list_.Highlighted());
        break;
      default:
        break;
    }
    if (!ok) result_ = EditingResult::Quit;
    return ok;
  }

  bool RecordChange(std::int32_t p, std::int32_t q) {
    const ChangeRecord record{static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q)};
    if (!changes_.Write(changeCount_ + 1, record, error_)) return false;
    ++changeCount_;
    return true;
  }

  bool DeleteName(std::int32_t p) {
    NameRecord record = table_.Get(p);
    ui_.text.SetColours(7, 0);
    list_.ForceRedraw();
    if (IsRootWord(record)) {
      ShowRootWordRefusal(ui_);
    } else if (record.useCount == 0) {
      PrintMessage(ui_, 21, 25, "Reminder");
      PrintMessage(ui_, 22, 25, "Any name with a zero (0) count will be deleted");
      PrintMessage(ui_, 23, 25, "from NAME2.DAT without any action on your part.");
      record.editMark = kSlated;
      table_.Put(p, record);
      WaitForKeyAndClear(ui_);
    } else if (record.useCount < 0 || record.editMark == kSlated) {
      PrintMessage(ui_, 21, 25, "Sorry");
      PrintMessage(ui_, 22, 25, "This name is already slated for replacement or editing.");
      PrintMessage(ui_, 23, 25, "Therefore, you can not delete it.");
      WaitForKeyAndClear(ui_);
    } else {
      if (!RecordChange(p, 0)) return false;
      record.useCount = -record.useCount;
      record.editMark = kSlated;
      table_.Put(p, record);
    }
    return true;
  }

  bool EditName(std::int32_t p) {
    NameRecord record = table_.Get(p);
    if (IsRootWord(record)) {
      ShowRootWordRefusal(ui_);
      return true;
    }
    if (record.editMark == kSlated) {
      list_.ErrorSound();
      return true;
    }
    PrintMessage(ui_, 21, 35, "Old Name: " + std::string(SpellingOf(record)));
    PrintMessage(ui_, 22, 35, "Number: " + RightAligned(record.useCount, 6));
    PrintMessage(ui_, 24, 35, "New Name: ");
    list_.ForceRedraw();
    const std::string typed = EditLine(ui_, "", kMaxSpelling);
    ui_.text.ShowCursor(false);
    if (typed.empty()) {
      ClearMessageArea(ui_);
      return true;
    }
    NameRecord wanted;
    SetSpelling(wanted, typed);

    if (SameLetters(SpellingOf(wanted), SpellingOf(record))) {
      // A change of letter case alone: kept in the table and in the dictionary file, so
      // that later runs, whose rules recapitalise every word, bring it back.
      if (!AppendDictionaryLine(fs_, directory_, SpellingOf(wanted), error_)) return false;
      record.spelling = wanted.spelling;
      table_.Put(p, record);
      ClearMessageArea(ui_);
      return true;
    }

    // The table keeps its order while the user edits, but a respelled word stands where
    // its old spelling stood, so the search looks at every element. Element 0, the
    // all-zero record, never matches a typed spelling.
    const PackedNameRecord key = Pack(wanted);
    const std::int32_t q = table_.Store().FindElement(table_.Handle(), 0, table_.Total(), kSpellingKey, key);
    if (q < 1) {
      record = table_.Get(p);
      record.spelling = wanted.spelling;
      record.editMark = kRespelled;
      table_.Put(p, record);
      ClearMessageArea(ui_);
      return true;
    }

    const NameRecord target = table_.Get(q);
    if (target.useCount <= 0 || target.editMark == kSlated) {
      // Under "Sorry" like every other message: from column 35 these lines would run
      // past the end of their rows.
      PrintMessage(ui_, 21, 25, "Sorry");
      PrintMessage(ui_, 22, 25, "The replacement name is marked for replacement or");
      PrintMessage(ui_, 23, 25, "deletion.  You can't do this because it causes errors.");
      WaitForKeyAndClear(ui_);
      return true;
    }
    if (!RecordChange(p, q)) return false;
    record = table_.Get(p);
    record.useCount = -record.useCount;
    record.editMark = kSlated;
    list_.ForceRedraw();
    table_.Put(p, record);
    ClearMessageArea(ui_);
    return true;
  }

  Ui& ui_;
  ScreenContext& ctx_;
  NameTable& table_;
  FileSystem& fs_;
  const std::string& directory_;
  std::int32_t& changeCount_;
  EditingResult& result_;
  std::string& error_;
  ChangeListFile changes_;
  ListScreen list_;
};

}  // namespace

std::string FormatNameLine(const NameRecord& record) {
  const std::string count = std::to_string(record.useCount);
  const std::string spelling(SpellingOf(record));
  if (count.size() <= 2) return spelling + std::string(2 - count.size(), ' ') + count;
  const std::string word = TrimmedSpelling(record);
  if (word.size() + count.size() > 18) return spelling + "**";
  return word + std::string(18 - count.size() - word.size(), ' ') + count;
}

bool EditNameList(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, const std::string& databaseDirectory,
                  std::int32_t& changeCount, EditingResult& result, std::string& error) {
  if (table.Total() < 1) {
    changeCount = 0;
    result = EditingResult::Proceed;
    return true;
  }
  NameListEditor editor(ui, ctx, table, fs, databaseDirectory, changeCount, result, error);
  return editor.Run();
}

}  // namespace vorkel
