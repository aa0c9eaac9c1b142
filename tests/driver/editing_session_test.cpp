// Whole runs through the editing screens: scripted keys and clicks from the title screen
// to the end, checking the screens and the files.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "platform/terminal_keys.h"
#include "platform/us_keyboard.h"
#include "support/database_builder.h"
#include "support/program_run.h"
#include "support/screen_text.h"
#include "ui/screen_services.h"

namespace vorkel::testing {
namespace {

// Words, alphabetised with the rules off: 1 Jones (1), 2 Name (0), 3 Smith (2),
// 4 Smyth (4), 5 Unused (0).
DatabaseBuilder FileSet() {
  DatabaseBuilder db;
  db.words = {"NAME", "SMITH", "SMYTH", "JONES", "UNUSED"};
  db.individuals = {PersonWith({3, 3, 2}), PersonWith({3, 4}), PersonWith({3, 2})};
  return db;
}

struct Session {
  TempDir data;
  ProgramRun run;
  std::map<std::string, std::string> before;
  std::string dir;

  explicit Session(const DatabaseBuilder& db = FileSet()) {
    dir = db.WriteTo(data);
    before = data.Snapshot();
    TypeDirectory(run.console, dir);
    run.console.Char('0');
    run.console.Pause(1000);  // the loading phases
  }
  HeadlessConsole& con() { return run.console; }
  void Wait() { con().Pause(1000); }
  std::string Screen() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += Trimmed(run.Row(r)) + "\n";
    return s;
  }
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }
  void ExpectDatabaseUnchanged() const {
    for (const char* name : {"paf/NAME2.DAT", "paf/INDIV2.DAT", "paf/MARR2.DAT"})
      EXPECT_EQ(data.Read(name), before.at(name)) << name;
    EXPECT_FALSE(data.Exists("paf/NAME2.OLD"));
  }
};

TEST(EditingSession, MergeSmythIntoSmithByEditName) {
  Session s;
  s.con().Extended(scan::kEnd);  // Unused
  s.con().Extended(scan::kUp);   // Smyth
  s.con().Enter();
  s.con().Type("SMITH");
  s.con().Enter();
  EXPECT_TRUE(s.run.Run().Waiting());
  // The change record (position of Smyth, position of Smith); the line marked and
  // blinking under the highlight.
  EXPECT_EQ(s.data.Read("paf/CHANGES.LST"), U16(4) + U16(3));
  EXPECT_EQ(s.run.Text(5, 3, 19), "Smyth           -4 ");
  EXPECT_EQ(s.run.Attr(5, 3), 128 + 79);

  Session review;
  review.con().Extended(scan::kEnd);
  review.con().Extended(scan::kUp);
  review.con().Enter();
  review.con().Type("SMITH");
  review.con().Enter();
  review.Wait();
  review.con().Esc();  // Proceed to the review
  EXPECT_TRUE(review.run.Run().Waiting());
  EXPECT_EQ(review.run.Text(2, 3, 45), "Smyth            replaced by Smith           ");

  Session all;
  all.con().Extended(scan::kEnd);
  all.con().Extended(scan::kUp);
  all.con().Enter();
  all.con().Type("SMITH");
  all.con().Enter();
  all.Wait();
  all.con().Esc();
  all.Wait();
  all.con().Esc();  // Proceed in the review
  const RunOutcome outcome = all.run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(*outcome.status, 0);
  // New numbers: NAME 1, Smith 2, Jones 3; Smyth's references name Smith.
  EXPECT_EQ(all.data.Read("paf/NAME2.DAT"),
            NameHeader(3) + Entry(3, "Name", 2) + Entry(0, "Smith", 0) + Entry(0, "Jones", 0));
  DatabaseBuilder rewritten = FileSet();
  rewritten.individuals = {PersonWith({2, 2, 2}), PersonWith({2, 3}), PersonWith({2, 2})};
  EXPECT_EQ(all.data.Read("paf/INDIV2.DAT"), rewritten.IndividualFile());
  EXPECT_FALSE(all.data.Exists("paf/CHANGES.LST"));
}

TEST(EditingSession, DeleteNameOnUsedAndUnusedWords) {
  Session s;
  s.con().Extended(scan::kDelete);  // Jones, count 1: a change record
  s.Wait();
  s.con().Extended(scan::kEnd);  // Unused, count 0: the reminder
  s.con().Extended(scan::kDelete);
  EXPECT_TRUE(s.run.Run().Waiting());
  EXPECT_EQ(Trimmed(s.run.Text(21, 25, 50)), "Reminder");
  EXPECT_EQ(Trimmed(s.run.Text(22, 25, 50)), "Any name with a zero (0) count will be deleted");
  EXPECT_EQ(Trimmed(s.run.Text(23, 25, 50)), "from NAME2.DAT without any action on your part.");
  EXPECT_EQ(Trimmed(s.run.Text(24, 45, 30)), "Hit any key to continue.");
  EXPECT_EQ(s.data.Read("paf/CHANGES.LST"), U16(1) + U16(0));

  Session done;
  done.con().Extended(scan::kDelete);
  done.Wait();
  done.con().Esc();
  done.Wait();
  done.con().Esc();
  ASSERT_FALSE(done.run.Run().Waiting());
  // Jones's reference became 0; Jones and Unused are gone.
  EXPECT_EQ(done.data.Read("paf/NAME2.DAT"),
            NameHeader(3) + Entry(0, "Name", 2) + Entry(0, "Smith", 3) + Entry(0, "Smyth", 0));
  DatabaseBuilder rewritten = FileSet();
  rewritten.individuals = {PersonWith({3, 3, 2}), PersonWith({3, 0}), PersonWith({3, 2})};
  EXPECT_EQ(done.data.Read("paf/INDIV2.DAT"), rewritten.IndividualFile());
}

TEST(EditingSession, Refusals) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> keys;
    std::vector<std::string> lines;  // rows 21 to 23 from column 25
  };
  const std::vector<std::string> nameRefusal = {"Sorry", "NAME is a special case in the PAF database.",
                                                "Therefore, you can not change it in anyway."};
  const Case cases[] = {
      {"Delete Name on NAME", [](HeadlessConsole& c) { c.Extended(scan::kDown); c.Extended(scan::kDelete); }, nameRefusal},
      {"Edit Name on NAME", [](HeadlessConsole& c) { c.Extended(scan::kDown); c.Enter(); }, nameRefusal},
      {"Delete Name twice",
       [](HeadlessConsole& c) {
         c.Extended(scan::kDelete);
         c.Pause(500);
         c.Extended(scan::kDelete);
       },
       {"Sorry", "This name is already slated for replacement or editing.", "Therefore, you can not delete it."}},
  };
  for (const Case& c : cases) {
    Session s;
    c.keys(s.con());
    EXPECT_TRUE(s.run.Run().Waiting()) << c.name;
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Trimmed(s.run.Text(21 + static_cast<int>(i), 25, 56)), c.lines[i]) << c.name;
  }

  // Merging into a slated word, or into a word nobody uses, is refused.
  for (const char* target : {"JONES", "UNUSED"}) {
    Session s;
    s.con().Extended(scan::kDelete);  // Jones slated
    s.Wait();
    s.con().Extended(scan::kEnd);
    s.con().Extended(scan::kUp);  // Smyth
    s.con().Enter();
    s.con().Type(target);
    s.con().Enter();
    EXPECT_TRUE(s.run.Run().Waiting()) << target;
    EXPECT_EQ(Trimmed(s.run.Text(21, 25, 10)), "Sorry") << target;
    // Under "Sorry", so that both lines fit the screen.
    EXPECT_EQ(Trimmed(s.run.Text(22, 25, 56)), "The replacement name is marked for replacement or");
    EXPECT_EQ(Trimmed(s.run.Text(23, 25, 56)), "deletion.  You can't do this because it causes errors.");
    EXPECT_EQ(Trimmed(s.run.Text(23, 1, 24)), "");
    EXPECT_EQ(Trimmed(s.run.Text(24, 1, 24)), "");
    EXPECT_EQ(s.data.Read("paf/CHANGES.LST"), U16(1) + U16(0)) << target;
  }
}

TEST(EditingSession, ACapitalisationEditGoesToTheDictionaryAndComesBackNextRun) {
  Session s;
  s.con().Extended(scan::kDown);
  s.con().Extended(scan::kDown);  // Smith
  s.con().Enter();
  s.con().Type("SMITH");
  s.con().Enter();
  s.Wait();
  s.con().Esc();  // no change records: straight to the rebuild
  const RunOutcome outcome = s.run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(s.data.Read("paf/VORKEL.DCT"), "SMITH\r\n");
  EXPECT_EQ(s.data.Read("paf/NAME2.DAT").substr(42, 21), Entry(0, "SMITH", 3));

  // The next run loads SMITH as Smith again, and the dictionary respells it.
  ProgramRun next;
  TypeDirectory(next.console, s.dir);
  next.console.Char('0');
  EXPECT_TRUE(next.Run().Waiting());
  EXPECT_EQ(next.Text(4, 3, 19), "SMITH            2 ");
}

TEST(EditingSession, ARespellingKeepsItsNumberAndTakesItsPlaceInTheTree) {
  Session s;
  s.con().Enter();  // Jones
  s.con().Type("Ziegler");
  s.con().Enter();
  s.Wait();
  s.con().Esc();
  ASSERT_FALSE(s.run.Run().Waiting());
  EXPECT_FALSE(s.data.Exists("paf/VORKEL.DCT"));
  // Numbers in old order: NAME 1, Smith 2, Smyth 3, Ziegler (was Jones) 4; the tree in
  // the order NAME, SMITH, SMYTH, ZIEGLER with the root first: a chain to the right.
  EXPECT_EQ(s.data.Read("paf/NAME2.DAT"), NameHeader(4) + Entry(0, "Name", 2) + Entry(0, "Smith", 3) +
                                              Entry(0, "Smyth", 4) + Entry(0, "Ziegler", 0));
}

TEST(EditingSession, TheReviewWithdrawsAChangeAndBeepsAtTheRest) {
  Session s;
  s.con().Extended(scan::kDelete);  // Jones
  s.Wait();
  s.con().Esc();
  s.Wait();
  s.con().Extended(scan::kDelete);  // withdrawn
  s.Wait();
  s.con().Extended(scan::kDelete);  // again: error sound only
  s.Wait();
  s.con().Enter();                  // error sound
  EXPECT_TRUE(s.run.Run().Waiting());
  EXPECT_EQ(s.run.Text(2, 3, 45), "*****        This change deleted        *****");
  EXPECT_EQ(s.run.Attr(2, 3), 128 + 79);
  EXPECT_EQ(s.data.Read("paf/CHANGES.LST"), U16(0) + U16(0));
  const std::vector<int>& sounds = s.con().Sounds();
  ASSERT_GE(sounds.size(), 3u);
  EXPECT_EQ(std::vector<int>(sounds.end() - 2, sounds.end()), (std::vector<int>{1, 1}));

  Session done;
  done.con().Extended(scan::kDelete);
  done.Wait();
  done.con().Esc();
  done.Wait();
  done.con().Extended(scan::kDelete);
  done.Wait();
  done.con().Esc();  // Esc proceeds
  ASSERT_FALSE(done.run.Run().Waiting());
  // Jones kept, with its reference.
  EXPECT_EQ(done.data.Read("paf/NAME2.DAT").substr(21 + 21 * 3, 21).substr(2, 5), "Jones");
}

TEST(EditingSession, DeleteNameAndDeleteChangeConsumeTheKeyWaitingBehindThem) {
  // Del and Down typed together: the deletion reads input once before the screen goes
  // on, and that read takes the Down. The highlight stays where it was.
  Session s;
  s.con().SetGap(0);
  s.con().Extended(scan::kDelete);  // Jones
  s.con().Extended(scan::kDown);    // consumed
  s.con().SetGap(50);
  s.Wait();
  s.con().Extended(scan::kDelete);  // Jones again: already slated
  EXPECT_TRUE(s.run.Run().Waiting());
  EXPECT_EQ(Trimmed(s.run.Text(22, 25, 60)), "This name is already slated for replacement or editing.");
  EXPECT_EQ(s.data.Read("paf/CHANGES.LST"), U16(1) + U16(0));

  Session review;
  review.con().Extended(scan::kDelete);  // Jones
  review.Wait();
  review.con().Extended(scan::kDown);
  review.con().Extended(scan::kDown);
  review.con().Extended(scan::kDelete);  // Smith
  review.Wait();
  review.con().Esc();
  review.Wait();
  review.con().SetGap(0);
  review.con().Extended(scan::kDelete);  // line 1 withdrawn
  review.con().Extended(scan::kDown);    // consumed
  review.con().SetGap(50);
  review.Wait();
  review.con().Extended(scan::kDelete);  // line 1 again: the error sound only
  EXPECT_TRUE(review.run.Run().Waiting());
  EXPECT_EQ(review.data.Read("paf/CHANGES.LST"), U16(0) + U16(0) + U16(3) + U16(0));
  EXPECT_EQ(review.run.Text(3, 3, 45), "Smith            to be deleted               ");
  EXPECT_EQ(review.con().Sounds().back(), 1);
}

TEST(EditingSession, QuitInTheEditorOrTheReviewChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(Session&)> keys;
  };
  const Case cases[] = {
      {"Quit on the editor's menu bar", [](Session& s) { s.con().Click(25, 72); }},
      {"Alt+F5 in the editor", [](Session& s) { s.con().Extended(scan::kAltF5, 8); }},
      {"Quit on the review's menu bar",
       [](Session& s) {
         s.con().Extended(scan::kDelete);
         s.Wait();
         s.con().Esc();
         s.Wait();
         s.con().Click(25, 72);
       }},
      {"Alt+F5 in the review",
       [](Session& s) {
         s.con().Extended(scan::kDelete);
         s.Wait();
         s.con().Esc();
         s.Wait();
         s.con().Extended(scan::kAltF5, 8);
       }},
  };
  for (const Case& c : cases) {
    Session s;
    c.keys(s);
    const RunOutcome outcome = s.run.Run();
    ASSERT_FALSE(outcome.Waiting()) << c.name;
    EXPECT_EQ(*outcome.status, 0) << c.name;
    EXPECT_EQ(Trimmed(s.run.Row(7)), "VORKEL has stopped processing at your direction.  You will need to") << c.name;
    EXPECT_EQ(Trimmed(s.run.Row(8)), "re-start VORKEL to edit any names in the NAME2.DAT file.  There have") << c.name;
    EXPECT_EQ(Trimmed(s.run.Row(9)), "been no changes made to any of your PAF files.") << c.name;
    s.ExpectDatabaseUnchanged();
    EXPECT_FALSE(s.data.Exists("paf/CHANGES.LST")) << c.name;
  }
}

// Keys no screen acts on, as the terminal back end delivers them: the unknown key of an
// unknown escape sequence, and combinations near the screens' own keys (Esc, Enter,
// Alt+F5, Del). Each sounds the screen's error sound and does nothing else.
TEST(EditingSession, KeysNoScreenTakesSoundTheErrorAndChangeNothing) {
  const KeyStroke unlisted[] = {
      UnknownKey(),
      {0, 108, 12},  // Ctrl+Alt+F5
      {0, 108, 10},  // Shift+Alt+F5
      {0, 28, 8},    // Alt+Enter
      {0, 1, 8},     // Alt+Esc
      {0, 26, 8},    // Alt+[
      {0, 30, 12},   // Ctrl+Alt+A
      {0, 147, 4},   // Ctrl+Del
      {0, 163, 8},   // Alt+Del
  };
  const int n = static_cast<int>(std::size(unlisted));
  const auto pressAll = [&](Session& s) {
    for (const KeyStroke& key : unlisted) {
      s.con().Key(key);
      s.Wait();
    }
  };
  // The name list editor, then Edit Name on Jones: the line editor types nothing.
  const auto toTheLineEditor = [&](Session& s) {
    s.Wait();
    pressAll(s);
    s.con().Enter();
    s.Wait();
    pressAll(s);
  };
  {
    Session s;
    toTheLineEditor(s);
    s.con().Char('Q');
    EXPECT_TRUE(s.run.Run().Waiting());
    EXPECT_EQ(Trimmed(s.run.Row(24)), std::string(34, ' ') + "New Name: Q");
    EXPECT_EQ(s.run.Screen().cursor.column, 46);
  }
  // On to the change review by a deletion, the same keys there, then Quit.
  Session s;
  toTheLineEditor(s);
  s.con().Enter();  // an empty field: no change
  s.Wait();
  s.con().Extended(scan::kDelete);
  s.Wait();
  s.con().Esc();
  s.Wait();
  pressAll(s);
  s.con().Extended(scan::kAltF5, 8);
  const RunOutcome outcome = s.run.Run();
  ASSERT_FALSE(outcome.Waiting());
  EXPECT_EQ(Trimmed(s.run.Row(7)), "VORKEL has stopped processing at your direction.  You will need to");
  s.ExpectDatabaseUnchanged();
  std::vector<int> expected(static_cast<std::size_t>(n), kErrorSound);
  expected.insert(expected.end(), static_cast<std::size_t>(n), 999);            // the line editor's beep
  expected.insert(expected.end(), static_cast<std::size_t>(n), kOpeningSound);  // the review's error sound
  const std::vector<int>& sounds = s.con().Sounds();
  ASSERT_GE(sounds.size(), expected.size());
  EXPECT_EQ(std::vector<int>(sounds.end() - static_cast<std::ptrdiff_t>(expected.size()), sounds.end()), expected);
}

}  // namespace
}  // namespace vorkel::testing
