// A change list or dictionary file that cannot be read or written ends the screen at once
// with the file and the reason, before the table is changed.

#include "editing_fixture.h"
#include "support/faulty_file_system.h"

namespace vorkel::testing {
namespace {

// Positions in the table that the constructor builds; they must follow the order of its SetWords
// list.
constexpr int kSmith = 2, kSmyth = 3;

class FileFailureTest : public EditingFixture {
 protected:
  FileFailureTest() : faulty(posix) {
    fs = &faulty;
    SetWords({{"ADAMS", 3}, {"SMITH", 5}, {"SMYTH", 4}});
    dir.Write("CHANGES.LST", "");
  }
  void ExpectEndedWith(const std::string& message) {
    // A screen still reading keys when the script ran out would have set this, so it tells a real
    // return from a cut-off run.
    EXPECT_FALSE(waiting);
    EXPECT_EQ(error, message);
    EXPECT_EQ(result, EditingResult::Quit);
    EXPECT_EQ(Frame(1, 20), Background());  // nothing left of the screen
  }
  void ExpectUntouched(int p, const char* spelling, int count) {
    const NameRecord r = Name(p);
    // SpellingOf pads with blanks to 16 characters, so this check takes five-letter words only.
    EXPECT_EQ(SpellingOf(r).substr(0, 5), spelling);
    EXPECT_EQ(r.useCount, count);
    EXPECT_EQ(r.editMark, 0);
  }
  FaultyFileSystem faulty;
};

TEST_F(FileFailureTest, ChangeListCannotBeCreated) {
  std::string ignored;
  // With the list gone, the first write of the run is its creation.
  ASSERT_TRUE(posix.RemoveFile(dir / "CHANGES.LST", ignored));
  faulty.FailCall(FileOperation::kWrite, 1, "No space left on device");
  console.Esc();
  EXPECT_FALSE(Edit());
  ExpectEndedWith("The change list CHANGES.LST cannot be written: No space left on device");
  EXPECT_EQ(changeCount, 0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_FALSE(console.ScriptDone());  // not a key was read
}

TEST_F(FileFailureTest, ChangeListCannotBeRead) {
  dir.Write("CHANGES.LST", Records({{1, 0}}));
  faulty.FailCall(FileOperation::kRead, 1, "Permission denied");
  EXPECT_FALSE(Edit());
  ExpectEndedWith("The change list CHANGES.LST cannot be read: Permission denied");

  // FailCall numbers calls from the start of the test: Edit stopped at read 1, so the review's
  // first read is number 2.
  faulty.FailCall(FileOperation::kRead, 2, "Input/output error");
  EXPECT_FALSE(Review(1));
  ExpectEndedWith("The change list CHANGES.LST cannot be read: Input/output error");
}

TEST_F(FileFailureTest, ChangeRecordCannotBeWritten) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> script;
  };
  const Case cases[] = {
      {"deletion",
       [](HeadlessConsole& c) {
         c.Extended(scan::kDown);
         c.Extended(scan::kDelete);
       }},
      {"merge",
       [](HeadlessConsole& c) {
         c.Extended(scan::kDown);
         c.Enter();
         c.Type("Adams");  // not case alone: SMITH into ADAMS
         c.Enter();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The deletion case has already used up a write when the merge runs, so the failing call is
    // counted on from the calls made so far.
    faulty.FailCall(FileOperation::kWrite, faulty.Calls(FileOperation::kWrite) + 1, "Disk quota exceeded");
    c.script(console);
    EXPECT_FALSE(Edit());  // at once: no key left to wait for
    ExpectEndedWith("The change list CHANGES.LST cannot be written: Disk quota exceeded");
    EXPECT_EQ(changeCount, 0);
    ExpectUntouched(kSmith, "SMITH", 5);
    EXPECT_EQ(Changes(), "");
  }
}

TEST_F(FileFailureTest, DictionaryCannotBeWrittenOrRead) {
  // Smyth differs from SMYTH in case alone and the change list already exists, so the first write
  // is the dictionary's.
  faulty.FailCall(FileOperation::kWrite, 1, "Read-only file system");
  Keys(scan::kDown, 2);
  console.Enter();
  TypeLine("Smyth");
  EXPECT_FALSE(Edit());
  ExpectEndedWith("The dictionary file VORKEL.DCT cannot be written: Read-only file system");
  ExpectUntouched(kSmyth, "SMYTH", 4);

  dir.Write("VORKEL.DCT", "McDonald\r\n");
  // The next read is the change list as the editor opens; the one after it, hence + 2, is the
  // dictionary.
  faulty.FailCall(FileOperation::kRead, faulty.Calls(FileOperation::kRead) + 2, "Permission denied");
  Keys(scan::kDown, 2);
  console.Enter();
  TypeLine("Smyth");
  EXPECT_FALSE(Edit());
  ExpectEndedWith("The dictionary file VORKEL.DCT cannot be read: Permission denied");
  ExpectUntouched(kSmyth, "SMYTH", 4);
  EXPECT_EQ(dir.Read("VORKEL.DCT"), "McDonald\r\n");
}

TEST_F(FileFailureTest, ReviewOfAShortOrUnwritableChangeList) {
  dir.Write("CHANGES.LST", Records({{kSmith, 0}}));
  EXPECT_FALSE(Review(2));
  ExpectEndedWith(
      "The change list CHANGES.LST is too short: it holds 1 change record, but 2 were recorded.");

  // The word is put into the state a deletion leaves: count negated, mark -1. Deleting the change
  // would undo this, so a count still at -5 shows that the table waits for the write to succeed.
  NameRecord smith = Name(kSmith);
  smith.useCount = -5, smith.editMark = -1;
  table.Put(kSmith, smith);
  faulty.FailCall(FileOperation::kWrite, 1, "No space left on device");
  Key(scan::kDelete);
  EXPECT_FALSE(Review(1));
  ExpectEndedWith("The change list CHANGES.LST cannot be written: No space left on device");
  EXPECT_EQ(Name(kSmith).useCount, -5);  // not returned to the table
  EXPECT_EQ(Changes(), Records({{kSmith, 0}}));
}

}  // namespace
}  // namespace vorkel::testing
