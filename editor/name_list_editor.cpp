#include "editor/name_list_editor.h"

#include <optional>

#include "editor/change_list_file.h"
#include "editor/message_area.h"
#include "editor/name_find.h"
#include "editor/uses_window.h"
#include "names/dictionary_append.h"
#include "names/name_edits.h"
#include "platform/us_keyboard.h"
#include "ui/line_editor.h"
#include "ui/list_screen.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

// Matches the 18 characters that FormatNameLine builds for a word.
constexpr int kStartingColumnWidth = 18;
constexpr int kMaxSpelling = static_cast<int>(kNameSpellingLength);

enum MenuItem { kProceed = 1, kDeleteName, kEditName, kQuit };

// The decimal text of n, padded on the left with blanks to at least `width` characters.
std::string RightAligned(std::int64_t n, std::size_t width) {
  std::string text = std::to_string(n);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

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

  // Returns false when a file failed, with the reason in error_. Proceed and Quit both return true
  // and are told apart by result_.
  bool Run() {
    if (!changes_.OpenForEditing(directory_, error_)) {
      changeCount_ = 0;
      result_ = EditingResult::Quit;
      return false;
    }
    if (!list_.Open()) return true;
    // Records are numbered from this count, so the session's first change goes to record 1,
    // whatever the file held before.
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
  // The item callback keeps this object's address, so the editor must not be copied or moved while
  // the list is in use.
  ListScreenSetup Setup() {
    ListScreenSetup setup;
    setup.count = table_.Total();
    setup.columnWidth = kStartingColumnWidth;
    setup.errorSound = kErrorSound;
    setup.menu = {{"  Proceed  ", 2}, {"  Delete Name  ", 15}, {"  Edit Name  ", 35}, {"  Quit  ", 70}};
    // Reads the table on each call, so it gives the word's current state; slated and respelled
    // words both set the flag.
    setup.item = [this](std::int32_t position) {
      const NameRecord record = table_.Get(position);
      return ListItem{FormatNameLine(record), record.editMark != 0};
    };
    return setup;
  }

  // Answers whether the screen goes on; `ok` turns false when a file failed.
  bool Act(const ListAction& action, bool& ok) {
    static constexpr ActionKey kKeys[] = {{scan::kDelete, 0, -1, kDeleteName},
                                          {scan::kAltF5, 0, shift_flag::kAlt, kQuit},
                                          {0, key_char::kEnter, -1, kEditName},
                                          {0, key_char::kEsc, -1, kProceed}};
    if (IsFindKey(action)) {
      FindName(ui_, list_, table_);
      return true;
    }
    if (action.IsExtendedKey(scan::kF2)) {
      ShowUses(list_.Highlighted());
      return true;
    }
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

  // F2: who uses the word, in a window over the list that puts the list back as it was.
  void ShowUses(std::int32_t p) {
    // The words by their numbers in NAME2.DAT: positions do not change while the list
    // runs, so one look-up serves every window.
    if (!words_) words_.emplace(table_);
    ShowUsesWindow(ui_, ctx_, table_, *words_, fs_, directory_, p, kErrorSound);
  }

  // The count grows only after a successful write, so it never covers a record whose write failed.
  // With two changes recorded, the next goes to record 3 and the count becomes 3.
  bool RecordChange(std::int32_t p, std::int32_t q) {
    const ChangeRecord record{static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(q)};
    if (!changes_.Write(changeCount_ + 1, record, error_)) return false;
    ++changeCount_;
    return true;
  }

  // Returns false only when the change could not be recorded; a refused deletion shows its message
  // and returns true.
  bool DeleteName(std::int32_t p) {
    ui_.text.SetColours(7, 0);
    list_.ForceRedraw();
    switch (JudgeDelete(table_.Get(p))) {
      case DeleteVerdict::kRootWord:
        ShowRootWordRefusal(ui_);
        break;
      case DeleteVerdict::kNotUsed:
        PrintMessage(ui_, 21, 25, "Reminder");
        PrintMessage(ui_, 22, 25, "Any name with a zero (0) count will be deleted");
        PrintMessage(ui_, 23, 25, "from NAME2.DAT without any action on your part.");
        MarkNotUsed(table_, p);
        WaitForKeyAndClear(ui_);
        break;
      case DeleteVerdict::kAlreadySlated:
        PrintMessage(ui_, 21, 25, "Sorry");
        PrintMessage(ui_, 22, 25, "This name is already slated for replacement or editing.");
        PrintMessage(ui_, 23, 25, "Therefore, you can not delete it.");
        WaitForKeyAndClear(ui_);
        break;
      case DeleteVerdict::kDelete:
        // Written before the word is slated, so that after a failed write the table still shows
        // the word as it was.
        if (!RecordChange(p, 0)) return false;
        SlateWord(table_, p);
        break;
    }
    return true;
  }

  bool EditName(std::int32_t p) {
    const NameRecord record = table_.Get(p);
    // NAME and slated words are refused before anything is typed.
    if (const std::optional<EditVerdict> refusal = EditRefusal(record)) {
      if (*refusal == EditVerdict::kRootWord)
        ShowRootWordRefusal(ui_);
      else
        list_.ErrorSound();
      return true;
    }
    PrintMessage(ui_, 21, 35, "Old Name: " + std::string(SpellingOf(record)));
    PrintMessage(ui_, 22, 35, "Number: " + RightAligned(record.useCount, 6));
    PrintMessage(ui_, 24, 35, "New Name: ");
    list_.ForceRedraw();
    const std::string typed = EditLine(ui_, "", kMaxSpelling);
    ui_.text.ShowCursor(false);
    // An empty line cancels the edit; JudgeEdit must not be given an empty spelling.
    if (typed.empty()) {
      ClearMessageArea(ui_);
      return true;
    }
    const EditJudgement edit = JudgeEdit(table_, p, typed);
    switch (edit.verdict) {
      case EditVerdict::kSameLetters:
        // A change of letter case alone: kept in the table and in the dictionary file, so
        // that later runs, whose rules recapitalise every word, bring it back.
        if (!AppendDictionaryLine(fs_, directory_, SpellingOf(edit.wanted), error_)) return false;
        RespellWord(table_, p, edit);
        break;
      case EditVerdict::kRespell:
        RespellWord(table_, p, edit);
        break;
      case EditVerdict::kTargetNotLive:
        // Under "Sorry" like every other message: from column 35 these lines would run
        // past the end of their rows.
        PrintMessage(ui_, 21, 25, "Sorry");
        PrintMessage(ui_, 22, 25, "The replacement name is marked for replacement or");
        PrintMessage(ui_, 23, 25, "deletion.  You can't do this because it causes errors.");
        WaitForKeyAndClear(ui_);
        // WaitForKeyAndClear has already blanked the area, so the clearing at the end is skipped.
        return true;
      case EditVerdict::kMerge:
        if (!RecordChange(p, edit.target)) return false;
        list_.ForceRedraw();
        SlateWord(table_, p);
        break;
      // EditRefusal has already turned these away for the same word, so they do not arise here.
      case EditVerdict::kRootWord:
      case EditVerdict::kSlated:
        break;
    }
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
  std::optional<WordsByNumber> words_;
};

}  // namespace

std::string FormatNameLine(const NameRecord& record) {
  const std::string count = std::to_string(record.useCount);
  const std::string spelling(SpellingOf(record));
  // A count of 7 becomes a blank and the digit behind the padded spelling. The minus sign of a
  // slated word takes a place too: -5 fits in the two columns, -12 does not.
  if (count.size() <= 2) return spelling + std::string(2 - count.size(), ' ') + count;
  const std::string word = TrimmedSpelling(record);
  // Smith with a count of 123 takes 5 + 3 characters, leaving 10 blanks between them. A 15-letter
  // word with 123 fills the 18 exactly, without a blank; one of 16 letters would need 19 and gets
  // the asterisks.
  if (word.size() + count.size() > 18) return spelling + "**";
  return word + std::string(18 - count.size() - word.size(), ' ') + count;
}

bool EditNameList(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, const std::string& databaseDirectory,
                  std::int32_t& changeCount, EditingResult& result, std::string& error) {
  // With no words there is nothing to show: the screen and the change list stay unopened, and the
  // caller is told to proceed with 0 changes.
  if (table.Total() < 1) {
    changeCount = 0;
    result = EditingResult::Proceed;
    return true;
  }
  NameListEditor editor(ui, ctx, table, fs, databaseDirectory, changeCount, result, error);
  return editor.Run();
}

}  // namespace vorkel
