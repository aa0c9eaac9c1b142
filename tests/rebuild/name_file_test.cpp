/*
 * Checks the writing of NAME2.NEW from a name table whose words already have their new numbers.
 * Each test fills a table, calls WriteNameFile and compares the bytes on disk: a 21-byte header,
 * then each word in the 21-byte slot of its new number. A kept count given by the caller says how
 * many table elements take part. Input that cannot be placed, or a write that fails, must give a
 * filled-in failure and leave no file.
 */
#include <gtest/gtest.h>

#include <string>

#include "names/name_table.h"
#include "names/record_array.h"
#include "rebuild/name_file.h"
#include "support/database_builder.h"
#include "rebuild/rebuild_failure_print.h"
#include "support/faulty_file_system.h"
#include "support/step_files.h"

namespace vorkel {
namespace {

using testing::Bytes;

using Files = testing::StepFiles;

// The links go into the record as given, so a test can set a value that does not fit the file.
NameRecord Word(const std::string& spelling, int newNumber, int left = 0, int right = 0) {
  NameRecord record;
  SetSpelling(record, spelling);
  record.useCount = 1;
  record.newNumber = newNumber;
  record.leftLink = left;
  record.rightLink = right;
  return record;
}

TEST(NameFile, WritesEachWordAtItsNewNumberBehindTheHeader) {
  // 987 kept words in alphabetical order of the table; the new numbers run the other
  // way, so the placement by new number shows.
  Files f;
  RecordArrayStore store;
  NameTable table(store);
  ASSERT_GT(table.Create(990), 0);
  const int kept = 987;
  // Element b gets number 988 - b, so element 1 is written last and element 987 first.
  for (int b = 1; b <= kept; ++b) table.Put(b, Word("W" + std::to_string(b), kept + 1 - b));
  // Number 17 belonged to element 971 and element 500 had 488, so the two trade numbers. Without
  // such trades two words would claim one slot and the write would be refused.
  table.Put(500, Word("Smith", 17, 300, 0));
  table.Put(971, Word("W971", 488));  // element 971 had number 17
  table.Put(600, Word("ABCDEFGHIJKLMNOP", 471));  // 16 characters; element 517 has 471
  table.Put(517, Word("W517", 388));              // element 600 had 388
  table.Put(988, Word("Dropped", 0));             // after the kept count: never read

  RebuildFailure failure;
  ASSERT_TRUE(WriteNameFile(f.fs, f.progress, f.dir.Path(), table, kept, failure)) << ::testing::PrintToString(failure);
  const std::string file = f.dir.Read("NAME2.NEW");
  // 987 words and the header, at 21 bytes each.
  ASSERT_EQ(file.size(), 988u * 21);
  EXPECT_EQ(file.substr(0, 21), " 987       0         ");
  // A record is a two-byte left link, 17 bytes of spelling filled up with zeros, and a two-byte
  // right link, low byte first: 300 is 0x012C, written 2C 01.
  EXPECT_EQ(file.substr(17 * 21, 21), Bytes({0x2C, 0x01}) + "Smith" + std::string(12, '\0') + Bytes({0, 0}));
  // A 16-character spelling still leaves one zero byte, so three zeros follow it with the right
  // link.
  EXPECT_EQ(file.substr(471 * 21, 21), Bytes({0, 0}) + "ABCDEFGHIJKLMNOP" + Bytes({0, 0, 0}));
  EXPECT_EQ(file.substr(1 * 21, 21), Bytes({0, 0}) + "W987" + std::string(13, '\0') + Bytes({0, 0}));
  EXPECT_EQ(file.substr(987 * 21, 21), Bytes({0, 0}) + "W1" + std::string(15, '\0') + Bytes({0, 0}));
  EXPECT_EQ(file.find("Dropped"), std::string::npos);
  // One pass on the meter, a step for each word written.
  using Pass = testing::RecordingProgress::Pass;
  EXPECT_EQ(f.progress.passes, (std::vector<Pass>{{.steps = kept, .lastStep = kept}}));
}

TEST(NameFile, ReplacesALongerFileLeftByAnEarlierRun) {
  Files f;
  // 1,050 bytes against the 63 to be written; any tail left over would break the comparison.
  f.dir.Write("NAME2.NEW", std::string(21 * 50, 'S'));
  RecordArrayStore store;
  NameTable table(store);
  table.Create(2);
  table.Put(1, Word("Adams", 2));
  table.Put(2, Word("Name", 1, 2, 0));
  RebuildFailure failure;
  ASSERT_TRUE(WriteNameFile(f.fs, f.progress, f.dir.Path(), table, 2, failure)) << ::testing::PrintToString(failure);
  // The four zero bytes in the middle are the right link of "Name" and the left link of "Adams".
  EXPECT_EQ(f.dir.Read("NAME2.NEW"), " 2         0         " + Bytes({2, 0}) + "Name" + std::string(13, '\0') +
                                         Bytes({0, 0, 0, 0}) + "Adams" + std::string(12, '\0') + Bytes({0, 0}));
}

TEST(NameFile, RefusesNumbersThatCannotBePlacedAndReportsWriteFailures) {
  struct Case {
    const char* what;
    int firstNumber, secondNumber;
    int secondLink;
    bool failWrite;
    std::int32_t keptCount;
    // The last two values are the number found and the limit it was held against, as with 3 found
    // where 2 were kept.
    RebuildFailure failure;
  };
  using K = RebuildFailureKind;
  // 65536 is one more than two bytes can hold.
  const Case cases[] = {
      {"new number 0", 1, 0, 0, false, 2, {K::kNumberOutside, {}, {}, "Beta", 0, 2}},
      {"new number past the kept count", 1, 3, 0, false, 2, {K::kNumberOutside, {}, {}, "Beta", 3, 2}},
      {"two words with one number", 1, 1, 0, false, 2, {K::kNumberTwice, {}, {}, {}, 1, 0}},
      {"a link past 16 bits", 1, 2, 65536, false, 2, {K::kLinkUnfit, {}, {}, "Beta", 0, 0}},
      {"more words than the table", 1, 2, 0, false, 3, {K::kKeptCountUnfit, {}, {}, {}, 3, 2}},
      {"failing write", 1, 2, 0, true, 2, {K::kFileUnwritable, "NAME2.NEW", "No space left on device", {}, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files f;
    testing::FaultyFileSystem faulty(f.fs);
    if (c.failWrite) faulty.FailCall(testing::FileOperation::kWrite, 1, "No space left on device");
    RecordArrayStore store;
    NameTable table(store);
    table.Create(2);
    table.Put(1, Word("Alpha", c.firstNumber));
    table.Put(2, Word("Beta", c.secondNumber, c.secondLink));
    RebuildFailure failure;
    EXPECT_FALSE(WriteNameFile(faulty, f.progress, f.dir.Path(), table, c.keptCount, failure));
    EXPECT_EQ(failure, c.failure);
    // Holds for the failing write as well, so no partial file may stay behind.
    EXPECT_FALSE(f.dir.Exists("NAME2.NEW"));
  }
}

}  // namespace
}  // namespace vorkel
