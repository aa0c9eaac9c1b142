/*
 * Runs a list screen over the recorded changes and lets the user withdraw them one at a time. Rows
 * are worded from the change list and the name table when the screen asks for them, so there is no
 * separate row text to keep in step. The loop ends on Proceed, Quit or a failed write, and the
 * result and error go back through the caller's references.
 */
#include "editor/change_review.h"

#include "editor/change_list_file.h"
#include "platform/us_keyboard.h"
#include "ui/list_screen.h"
#include "ui/screen_services.h"

namespace vorkel {
namespace {

constexpr int kLineWidth = 50;

enum MenuItem { kProceed = 1, kDeleteChange, kQuit };

class ChangeReview {
 public:
  ChangeReview(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, std::int32_t changeCount,
               EditingResult& result, std::string& error)
      : table_(table), changeCount_(changeCount), result_(result), error_(error), changes_(fs),
        list_(ui, ctx, Setup()) {}

  bool Run(const std::string& directory) {
    if (!changes_.OpenForReview(directory, changeCount_, error_)) {
      result_ = EditingResult::Quit;
      return false;
    }
    // A screen that does not open counts as no failure: the result keeps the value the caller gave
    // it.
    if (!list_.Open()) return true;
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
    setup.count = changeCount_;
    setup.columnWidth = kLineWidth;
    setup.oneColumn = true;
    setup.errorSound = kOpeningSound;
    setup.menu = {{"  Proceed  ", 2}, {"  Delete Change  ", 15}, {"  Quit  ", 70}};
    setup.item = [this](std::int32_t position) {
      const ChangeRecord record = changes_.Read(position);
      return ListItem{FormatChangeLine(record, table_), record.Withdrawn()};
    };
    return setup;
  }

  // The return value says whether the loop goes on, while ok tells a failed write from a chosen
  // exit: Proceed and Quit end the loop with ok still true.
  bool Act(const ListAction& action, bool& ok) {
    static constexpr ActionKey kKeys[] = {{scan::kDelete, 0, -1, kDeleteChange},
                                          {scan::kAltF5, 0, shift_flag::kAlt, kQuit},
                                          {0, key_char::kEsc, -1, kProceed}};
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
      case kDeleteChange:
        ok = WithdrawChange(list_.Highlighted());
        // One press withdraws once; the read that waits for the button also takes a key
        // typed behind the withdrawal.
        if (ok) list_.ReadUntilLeftButtonUp();
        break;
      default:
        break;
    }
    if (!ok) result_ = EditingResult::Quit;
    return ok;
  }

  bool WithdrawChange(std::int32_t p) {
    const ChangeRecord record = changes_.Read(p);
    if (record.Withdrawn()) {
      list_.ErrorSound();
      return true;
    }
    // Written before the table is touched, so a failed write leaves the name as it was.
    if (!changes_.Write(p, ChangeRecord{0, 0}, error_)) return false;
    // The name comes back: counted again and kept, with its number, by the rebuild.
    NameRecord name = table_.Get(record.replaced);
    // The sign flip turns the negated count of a removed name back, -12 becoming 12.
    name.useCount = -name.useCount;
    name.editMark = 0;
    table_.Put(record.replaced, name);
    list_.ForceRedraw();
    return true;
  }

  NameTable& table_;
  std::int32_t changeCount_;
  EditingResult& result_;
  std::string& error_;
  ChangeListFile changes_;
  // Declared last because its initialiser calls Setup, which reads changeCount_ and hands over a
  // lambda using table_ and changes_.
  ListScreen list_;
};

}  // namespace

std::string FormatChangeLine(const ChangeRecord& record, const NameTable& table) {
  // Tested first, as a withdrawn record is stored as (0, 0) and would otherwise read as a
  // deletion.
  if (record.Withdrawn()) return "*****        This change deleted        *****";
  std::string line(SpellingOf(table.Get(record.replaced)));
  if (record.replacement == 0) return line + " to be deleted               ";
  return line + " replaced by " + std::string(SpellingOf(table.Get(record.replacement)));
}

bool ReviewChanges(Ui& ui, ScreenContext& ctx, NameTable& table, FileSystem& fs, const std::string& databaseDirectory,
                   std::int32_t changeCount, EditingResult& result, std::string& error) {
  // With no changes recorded the file is not opened, so it need not exist.
  if (changeCount < 1) {
    result = EditingResult::Proceed;
    return true;
  }
  ChangeReview review(ui, ctx, table, fs, changeCount, result, error);
  return review.Run(databaseDirectory);
}

}  // namespace vorkel
