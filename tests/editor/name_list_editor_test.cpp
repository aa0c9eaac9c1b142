// The name list editor's actions: deleting, merging and respelling words, the refusals,
// the change records and the dictionary lines, and the ways out.

#include "editing_fixture.h"

namespace vorkel::testing {
namespace {

// Positions of the words of the fixture's table.
constexpr int kAdams = 1, kJones = 2, kRoot = 3, kSmith = 4, kSmyth = 5, kWhite = 6;

// Each test starts from one six-word table with the highlight on position 1. A run whose script
// runs out leaves ctx.currentItem as it was, so a further Edit() begins at the top again, with the
// table and files as the last run left them.
class NameListEditorTest : public EditingFixture {
 protected:
  NameListEditorTest() {
    // The order must match the constants above. JONES has count 0 and so stands for an unused
    // word; Name is the special root word.
    SetWords({{"ADAMS", 3}, {"JONES", 0}, {"Name", 9}, {"SMITH", 5}, {"SMYTH", 4}, {"WHITE", 2}});
  }
  // Moves the highlight from position 1 to position p.
  void GoTo(int p) { Keys(scan::kDown, p - 1); }
  // The cells of position p (one column of six words).
  std::string Line(int p) const { return Text(1 + p, 3, 19); }
  int LineAttr(int p) const { return Attr(1 + p, 3); }
  std::string MessageRow(int row) const { return console.Screen().RowText(row).substr(0, 79); }
  void ExpectMessageAreaClear() const {
    for (int row = 21; row <= 24; ++row) {
      EXPECT_EQ(MessageRow(row), std::string(79, ' ')) << row;
      EXPECT_EQ(Attr(row, 40), kMessage) << row;
    }
  }
  void ExpectUnchanged(int p, const char* spelling, int count) const {
    const NameRecord r = Name(p);
    // SpellingOf gives 16 characters padded with blanks, so the expected word is padded and cut to
    // the same length.
    EXPECT_EQ(SpellingOf(r), (std::string(spelling) + std::string(16, ' ')).substr(0, 16));
    EXPECT_EQ(r.useCount, count);
    EXPECT_EQ(r.editMark, 0);
  }
};

TEST_F(NameListEditorTest, DeleteUsedWord) {
  GoTo(kSmith);
  Key(scan::kDelete);
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(changeCount, 1);
  EXPECT_EQ(Changes(), Records({{kSmith, 0}}));
  // Deletion keeps the word in the table and negates its count, 5 to -5, so the number of uses is
  // not lost.
  EXPECT_EQ(Name(kSmith).useCount, -5);
  EXPECT_EQ(Name(kSmith).editMark, -1);
  // Slated and highlighted: blinking.
  EXPECT_EQ(Line(kSmith), "SMITH           -5 ");
  EXPECT_EQ(LineAttr(kSmith), kHighlightMarked);
  ExpectMessageAreaClear();

  // A second deletion is refused.
  GoTo(kSmith);
  Key(scan::kDelete);
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(MessageRow(21).substr(24), "Sorry" + std::string(50, ' '));
  EXPECT_EQ(Text(22, 25, 55), "This name is already slated for replacement or editing.");
  EXPECT_EQ(Text(23, 25, 33), "Therefore, you can not delete it.");
  EXPECT_EQ(Text(24, 45, 24), "Hit any key to continue.");
  EXPECT_EQ(Attr(22, 25), kMessage);

  // Off the highlight it is drawn marked.
  GoTo(kSmith);
  Key(scan::kDelete);
  // Answers the message, which waits for a key; without it the Up would be taken as the answer.
  console.Char(' ');
  Key(scan::kUp);
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(LineAttr(kSmith), kMarked);
  ExpectMessageAreaClear();

  // A fresh run over the changed table: changeCount starts again from 0, while the negated count
  // and the record in the file outlast the runs.
  console.Esc();
  ASSERT_TRUE(Edit());
  EXPECT_FALSE(waiting);
  EXPECT_EQ(result, EditingResult::Proceed);
  EXPECT_EQ(changeCount, 0);  // this run recorded nothing
  EXPECT_EQ(Name(kSmith).useCount, -5);
  EXPECT_EQ(Changes(), Records({{kSmith, 0}}));
}

TEST_F(NameListEditorTest, DeleteUnusedWordOnlyReminds) {
  GoTo(kJones);
  Key(scan::kDelete);
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(Text(21, 25, 8), "Reminder");
  EXPECT_EQ(Text(22, 25, 46), "Any name with a zero (0) count will be deleted");
  EXPECT_EQ(Text(23, 25, 47), "from NAME2.DAT without any action on your part.");
  EXPECT_EQ(Text(24, 45, 24), "Hit any key to continue.");
  // A word without uses gets no change record: it is just marked -1, and its count of 0 has
  // nothing to negate.
  EXPECT_EQ(Name(kJones).editMark, -1);

  // Again the reminder; Edit Name on it only sounds.
  GoTo(kJones);
  Key(scan::kDelete);
  console.Char(' ');
  // Mark -1 keeps the word from being edited, which gives the one error sound expected below; the
  // two opening sounds come from the two runs.
  console.Enter();
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(changeCount, 0);
  EXPECT_EQ(Changes(), "");  // created, and empty
  EXPECT_EQ(Name(kJones).useCount, 0);
  EXPECT_EQ(Name(kJones).editMark, -1);
  EXPECT_EQ(Sounds(), (std::vector<int>{kOpeningSound, kOpeningSound, kErrorSound}));
  ExpectMessageAreaClear();
}

TEST_F(NameListEditorTest, RootWordIsRefusedInAnyCapitalisation) {
  for (const char* root : {"NAME", "Name", "nAmE"}) {
    SCOPED_TRACE(root);
    SetWords({{"ADAMS", 3}, {"JONES", 0}, {root, 9}});
    GoTo(kRoot);
    Key(scan::kDelete);
    Edit();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(Text(21, 25, 5), "Sorry");
    EXPECT_EQ(Text(22, 25, 43), "NAME is a special case in the PAF database.");
    EXPECT_EQ(Text(23, 25, 43), "Therefore, you can not change it in anyway.");

    GoTo(kRoot);
    Key(scan::kDelete);
    console.Char(' ');
    console.Enter();
    Edit();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(Text(22, 25, 43), "NAME is a special case in the PAF database.");
    // The prompt would start in column 35 of this row, so blanks there show that the edit was
    // refused before any input.
    EXPECT_EQ(Text(24, 35, 10), std::string(10, ' '));  // no "New Name: "
    ExpectUnchanged(kRoot, root, 9);
    EXPECT_EQ(changeCount, 0);
  }
}

TEST_F(NameListEditorTest, EditShowsTheWordAndReadsTheNewSpelling) {
  GoTo(kSmyth);
  console.Enter();
  // No Enter follows, so the script runs out in the middle of the entry and the prompt stays on
  // the screen to be read.
  console.Type("Smi");
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(Text(21, 35, 26), "Old Name: SMYTH           ");
  EXPECT_EQ(Text(22, 35, 14), "Number:      4");
  EXPECT_EQ(Text(24, 35, 13), "New Name: Smi");
  EXPECT_EQ(Attr(24, 45), kMessage);
  EXPECT_TRUE(console.Screen().cursor.visible);
  EXPECT_EQ(console.Screen().cursor.row, 24);
  // The prompt takes columns 35 to 44 and the input starts at 45, so after three letters the
  // cursor is at 48.
  EXPECT_EQ(console.Screen().cursor.column, 48);
}

TEST_F(NameListEditorTest, MergeIntoAnotherWord) {
  GoTo(kSmyth);
  console.Enter();
  TypeLine("smith");
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(changeCount, 1);
  // The record holds positions, here 5 and 4, as the bytes 05 00 04 00. Typing smith finds SMITH
  // because the lookup ignores case.
  EXPECT_EQ(Changes(), Records({{kSmyth, kSmith}}));
  EXPECT_EQ(Name(kSmyth).useCount, -4);
  EXPECT_EQ(Name(kSmyth).editMark, -1);
  EXPECT_EQ(SpellingOf(Name(kSmyth)), "SMYTH           ");  // the word itself is not respelled
  // The target's count stays 5: the 4 uses of SMYTH are not added to it here.
  ExpectUnchanged(kSmith, "SMITH", 5);
  EXPECT_EQ(Line(kSmyth), "SMYTH           -4 ");
  EXPECT_EQ(LineAttr(kSmyth), kHighlightMarked);
  EXPECT_FALSE(console.Screen().cursor.visible);
  ExpectMessageAreaClear();
  EXPECT_FALSE(dir.Exists("VORKEL.DCT"));
}

TEST_F(NameListEditorTest, ChangeRecordsFollowTheChangeCount) {
  dir.Write("CHANGES.LST", Records({{9, 9}, {9, 9}, {9, 9}}));  // left by an earlier run
  GoTo(kAdams);
  Key(scan::kDelete);
  GoTo(kWhite);
  console.Enter();
  TypeLine("SMYTH");
  console.Esc();
  ASSERT_TRUE(Edit());
  EXPECT_EQ(changeCount, 2);
  // Two changes overwrite the first two of the three old records and the third stays. The file is
  // not cut to length, so changeCount, not the file size, tells how many records belong to this
  // run.
  EXPECT_EQ(Changes(), Records({{kAdams, 0}, {kWhite, kSmyth}, {9, 9}}));
}

TEST_F(NameListEditorTest, MergeFindsAWordRespelledEarlier) {
  // ADAMS respelled ZORRO keeps its place at the top of the list; a later edit to that
  // spelling merges into it.
  GoTo(kAdams);
  console.Enter();
  TypeLine("ZORRO");
  GoTo(kWhite);
  console.Enter();
  TypeLine("Zorro");
  console.Esc();
  ASSERT_TRUE(Edit());
  // The lookup cannot rely on alphabetical order, since ZORRO still stands at position 1. A
  // respelled word keeps its positive count and so is accepted as a target; the respelling itself
  // writes no record.
  EXPECT_EQ(Changes(), Records({{kWhite, kAdams}}));
  EXPECT_EQ(SpellingOf(Name(kAdams)), "ZORRO           ");
  EXPECT_EQ(Name(kAdams).editMark, 1);
}

TEST_F(NameListEditorTest, MergeIntoASlatedOrUnusedWordIsRefused) {
  NameRecord smith = Name(kSmith);
  smith.useCount = -5, smith.editMark = -1;
  table.Put(kSmith, smith);
  // SMITH is slated, with count -5 and mark -1; JONES is refused for its count of 0 alone, since
  // its mark is 0.
  for (const char* target : {"smith", "Jones"}) {
    SCOPED_TRACE(target);
    GoTo(kWhite);
    console.Enter();
    TypeLine(target);
    Edit();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(Text(21, 25, 5), "Sorry");
    EXPECT_EQ(Text(22, 25, 49), "The replacement name is marked for replacement or");
    EXPECT_EQ(Text(23, 25, 54), "deletion.  You can't do this because it causes errors.");
    // The 54 characters from column 25 end in column 78.
    EXPECT_EQ(Text(23, 79, 2), "  ");  // nothing runs past its row
    EXPECT_EQ(Text(24, 1, 10), std::string(10, ' '));
    EXPECT_EQ(Text(24, 45, 24), "Hit any key to continue.");
    EXPECT_EQ(changeCount, 0);
    ExpectUnchanged(kWhite, "WHITE", 2);
  }
  EXPECT_EQ(Changes(), "");
}

TEST_F(NameListEditorTest, CapitalisationAloneGoesToTheDictionary) {
  dir.Write("VORKEL.DCT", "McDonald");  // its last line without a line end
  // Mark 1 is set beforehand to show that a change of capitals leaves the mark of an earlier
  // respelling alone.
  NameRecord smyth = Name(kSmyth);
  smyth.editMark = 1;
  table.Put(kSmyth, smyth);
  GoTo(kSmith);
  console.Enter();
  TypeLine("Smith");
  Key(scan::kDown);
  console.Enter();
  TypeLine("smyth");
  Key(scan::kDown);
  console.Enter();
  TypeLine("WHITE");  // exactly the present spelling
  console.Esc();
  ASSERT_TRUE(Edit());
  // The missing line end is added before the first new word, or the line would read McDonaldSmith.
  // The three edits follow in the order typed, WHITE included although nothing in it changed.
  EXPECT_EQ(dir.Read("VORKEL.DCT"), "McDonald\r\nSmith\r\nsmyth\r\nWHITE\r\n");
  EXPECT_EQ(SpellingOf(Name(kSmith)), "Smith           ");
  EXPECT_EQ(Name(kSmith).editMark, 0);
  EXPECT_EQ(Name(kSmith).useCount, 5);
  EXPECT_EQ(SpellingOf(Name(kSmyth)), "smyth           ");
  EXPECT_EQ(Name(kSmyth).editMark, 1);
  EXPECT_EQ(changeCount, 0);
  EXPECT_EQ(Changes(), "");
}

TEST_F(NameListEditorTest, RespellingToANewSpelling) {
  GoTo(kSmyth);
  console.Enter();
  // Of the 22 characters typed, the last six, -Jones, are dropped.
  TypeLine("Smithersonington-Jones");  // the field takes 16
  Key(scan::kUp);
  Edit();
  const NameRecord r = Name(kSmyth);
  EXPECT_EQ(SpellingOf(r), "Smithersonington");
  EXPECT_EQ(r.editMark, 1);
  EXPECT_EQ(r.useCount, 4);
  // The word keeps its position, so the new spelling and mark 1 in the table carry the change and
  // no record is written.
  EXPECT_EQ(changeCount, 0);
  EXPECT_EQ(Changes(), "");
  EXPECT_FALSE(dir.Exists("VORKEL.DCT"));
  EXPECT_EQ(Line(kSmyth), "Smithersonington 4 ");
  EXPECT_EQ(LineAttr(kSmyth), kMarked);
}

TEST_F(NameListEditorTest, EmptyEditChangesNothing) {
  GoTo(kSmyth);
  console.Enter();
  // Blanks alone count as no entry, so the word is not respelled to blanks.
  TypeLine("   ");
  Edit();
  ASSERT_TRUE(waiting);
  ExpectUnchanged(kSmyth, "SMYTH", 4);
  ExpectMessageAreaClear();
  EXPECT_EQ(LineAttr(kSmyth), kHighlight);
  EXPECT_EQ(Changes(), "");
}

TEST_F(NameListEditorTest, WaysOut) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
    EditingResult result;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      {"Esc", [](HeadlessConsole& c) { c.Esc(); }, EditingResult::Proceed, {}},
      {"Proceed", [](HeadlessConsole& c) { c.Click(25, 12); }, EditingResult::Proceed, {}},
      {"Quit", [](HeadlessConsole& c) { c.Click(25, 70); }, EditingResult::Quit, {}},
      {"Alt+F5", [](HeadlessConsole& c) { c.Extended(scan::kAltF5, 8); }, EditingResult::Quit, {}},
      {"F5 without Alt, a click between menu items and a letter are no ways out",
       [](HeadlessConsole& c) {
         c.Extended(scan::kAltF5, 0);
         c.Click(25, 50);
         c.Char('q');
         c.Extended(scan::kAltF5, 8);
       },
       EditingResult::Quit,
       {kErrorSound, kErrorSound}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves off position 1 so that each way out, Quit included, is seen to hand the position back.
    console.Extended(scan::kDown);
    c.script(console);
    result = EditingResult::None;
    const std::size_t soundsBefore = Sounds().size();
    ASSERT_TRUE(Edit());
    ASSERT_FALSE(waiting);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ctx.currentItem, 2);
    const std::vector<int>& sounds = console.Sounds();
    // Sounds pile up over the cases; the + 1 skips the opening sound of this run.
    EXPECT_EQ(std::vector<int>(sounds.begin() + static_cast<long>(soundsBefore) + 1, sounds.end()), c.sounds);
    EXPECT_EQ(Frame(1, 20), Background());  // the area given back
    // These runs end properly and leave position 2 in ctx; without the reset the next Down would
    // go to 3.
    ctx.currentItem = 1;
  }
}

TEST_F(NameListEditorTest, MenuBarActionsWithTheMouse) {
  NameRecord white = Name(kWhite);
  white.useCount = -2, white.editMark = -1;
  table.Put(kWhite, white);
  console.Click(1 + kSmith, 10);
  console.Click(25, 20);  // Delete Name
  console.Click(1 + kWhite, 10);
  console.Press(25, 40);  // Edit Name on a slated word, held a while: one sound
  console.Pause(200);
  console.Release();
  console.Click(1 + kSmyth, 10);
  console.Click(25, 36);  // Edit Name
  TypeLine("Smith");
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(Changes(), Records({{kSmith, 0}}));
  EXPECT_EQ(Sounds(), (std::vector<int>{kOpeningSound, kErrorSound}));
  // SMYTH edited to Smith: SMITH is slated, so the merge is refused.
  EXPECT_EQ(Text(22, 25, 49), "The replacement name is marked for replacement or");
}

TEST_F(NameListEditorTest, TheKeyTypedBehindADeletionIsConsumed) {
  // Without a gap the keys are already waiting when the deletion is carried out, as with fast
  // typing.
  console.SetGap(0);
  GoTo(kSmith);
  Key(scan::kDelete);
  Key(scan::kDown);    // taken by the read after the deletion
  Key(scan::kDelete);  // on SMITH again: already slated
  Edit();
  ASSERT_TRUE(waiting);
  // Had the Down moved the highlight, the second Delete would have hit SMYTH and added the record
  // (5, 0).
  EXPECT_EQ(Changes(), Records({{kSmith, 0}}));
  EXPECT_EQ(LineAttr(kSmith), kHighlightMarked);
  EXPECT_EQ(LineAttr(kSmyth), kNormal);
  EXPECT_EQ(Text(22, 25, 55), "This name is already slated for replacement or editing.");
}

TEST_F(NameListEditorTest, AKeyTypedWhileTheDeleteNameButtonIsHeldIsConsumedAndThePressActsOnce) {
  GoTo(kSmith);
  console.Press(25, 16);  // Delete Name
  Key(scan::kDown);       // taken while the button is held
  console.Pause(200);
  console.Release();
  Edit();
  ASSERT_TRUE(waiting);
  EXPECT_EQ(Changes(), Records({{kSmith, 0}}));
  // Had the Down reached the list, the highlight would now be on SMYTH.
  EXPECT_EQ(LineAttr(kSmith), kHighlightMarked);
  ExpectMessageAreaClear();  // not deleted a second time: no "already slated" message
}

TEST_F(NameListEditorTest, LowerCaseDatabaseGetsLowerCaseCompanions) {
  // The companion files follow the case of this name, even though the file is empty. Changes()
  // looks for the upper-case name, so the lists are read directly below.
  dir.Write("name2.dat", "");
  GoTo(kSmith);
  Key(scan::kDelete);
  Key(scan::kDown);
  console.Enter();
  TypeLine("Smyth");
  console.Esc();
  ASSERT_TRUE(Edit());
  EXPECT_EQ(dir.Read("changes.lst"), Records({{kSmith, 0}}));
  EXPECT_EQ(dir.Read("vorkel.dct"), "Smyth\r\n");
  EXPECT_FALSE(dir.Exists("CHANGES.LST"));
  EXPECT_FALSE(dir.Exists("VORKEL.DCT"));
}

}  // namespace
}  // namespace vorkel::testing
