/*
 * Checks the change list in two layers: records encoded into and read from a string, then that
 * string written to a file and read back. A record takes four bytes, two 16-bit numbers, and
 * records are numbered from 1. The file functions return false on failure and put the message in
 * the error string; reading also takes the number of records the file must hold.
 */
#include "database/change_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/database_builder.h"
#include "support/temp_dir.h"

namespace vorkel {

// Change records in failure messages.
inline void PrintTo(const ChangeRecord& record, std::ostream* out) {
  *out << "(" << record.replaced << ", " << record.replacement << ")";
}

namespace {

using testing::Bytes;

std::string Encoded(const ChangeRecord& record) {
  const auto bytes = EncodeChangeRecord(record);
  return {bytes.begin(), bytes.end()};
}

TEST(ChangeRecordTest, EncodesBothNumbersLowByteFirstAndDecodesThemBack) {
  // In 300, stored as 0x2C 0x01, and 258, stored as 0x02 0x01, the two bytes differ, so a swapped
  // byte order would show.
  struct Case {
    ChangeRecord record;
    std::string bytes;
  } cases[] = {
      {{300, 0}, Bytes({0x2C, 0x01, 0x00, 0x00})},  // deletion of position 300
      {{17, 4}, Bytes({17, 0, 4, 0})},              // merge of 17 into 4
      {{0, 0}, Bytes({0, 0, 0, 0})},                // withdrawn
      {{65535, 258}, Bytes({0xFF, 0xFF, 0x02, 0x01})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encoded(c.record), c.bytes) << c.record.replaced << "," << c.record.replacement;
    EXPECT_EQ(DecodeChangeRecord(c.bytes), c.record);
  }
  // The first number alone decides: 0 means withdrawn even beside a replacement of 9, while 1 with
  // replacement 0 is a live deletion.
  EXPECT_TRUE(DecodeChangeRecord(Bytes({0, 0, 9, 0})).Withdrawn());
  EXPECT_FALSE(DecodeChangeRecord(Bytes({1, 0, 0, 0})).Withdrawn());
}

TEST(ChangeRecordTest, ReadsOnlyTheRecordsInUseWithdrawnOnesIncluded) {
  // Two live records around a withdrawn one, then records of an earlier, longer list.
  const std::string content = Bytes({5, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 17, 0, 4, 0, /**/ 9, 9, 9, 9, /**/ 1});
  const std::vector<ChangeRecord> expected = {{5, 0}, {0, 0}, {17, 4}};
  EXPECT_EQ(ReadChangeRecords(content, 3), expected);
  EXPECT_TRUE(ReadChangeRecords(content, 0).empty());
  // Record 4 starts at byte (4 - 1) * 4 = 12 and can be read by its number, although the count of
  // 3 above left it out.
  EXPECT_EQ(ReadChangeRecord(content, 4), (ChangeRecord{0x909, 0x909}));

  EXPECT_TRUE(HoldsChangeRecords(content, 4));
  EXPECT_FALSE(HoldsChangeRecords(content, 5));  // one stray byte is no record
  EXPECT_TRUE(HoldsChangeRecords("", 0));
  EXPECT_FALSE(HoldsChangeRecords("", 1));
}

TEST(ChangeRecordTest, WritesRecordInPlaceAndLengthensWithWithdrawnRecords) {
  std::string content;
  // Record 3 takes bytes 8 to 11, so the empty string grows to 12 bytes; the zeros that fill
  // records 1 and 2 read as withdrawn.
  WriteChangeRecord(content, 3, {300, 0});
  EXPECT_EQ(content, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0}));

  WriteChangeRecord(content, 1, {17, 4});
  EXPECT_EQ(content, Bytes({17, 0, 4, 0, 0, 0, 0, 0, 0x2C, 0x01, 0, 0}));

  content += "tail";  // records past the one written are left alone
  WriteChangeRecord(content, 2, {1, 2});
  EXPECT_EQ(content, Bytes({17, 0, 4, 0, 1, 0, 2, 0, 0x2C, 0x01, 0, 0}) + "tail");
}

TEST(ChangeListFileTest, WritesAndReadsTheWholeFile) {
  testing::TempDir dir;
  PosixFileSystem fs;
  std::string content, error;
  WriteChangeRecord(content, 1, {17, 4});
  WriteChangeRecord(content, 2, {300, 0});
  ASSERT_TRUE(WriteChangeListFile(fs, dir / kChangeListFile, content, error)) << error;
  EXPECT_EQ(dir.Read(kChangeListFile), content);

  std::string read;
  ASSERT_TRUE(ReadChangeListFile(fs, dir / kChangeListFile, 1, read, error)) << error;
  EXPECT_EQ(read, content);  // the whole file, also past the count
}

TEST(ChangeListFileTest, NothingIsReadWithoutChanges) {
  testing::TempDir dir;
  PosixFileSystem fs;
  std::string content = "stale", error;
  // No list was written to this directory, so a count of 0 must succeed without a file, and still
  // clear the stale content.
  EXPECT_TRUE(ReadChangeListFile(fs, dir / kChangeListFile, 0, content, error));
  EXPECT_TRUE(content.empty());
}

TEST(ChangeListFileTest, FailuresNameTheFileAndTheReason) {
  testing::TempDir dir;
  PosixFileSystem fs;
  std::string content, error;

  EXPECT_FALSE(ReadChangeListFile(fs, dir / kChangeListFile, 1, content, error));
  EXPECT_EQ(error.rfind("The change list CHANGES.LST cannot be read: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("The change list CHANGES.LST cannot be read: ").size());

  // Seven bytes make one whole record with three bytes over, so the message says 1 against the 2
  // asked for.
  dir.Write(kChangeListFile, Bytes({1, 0, 0, 0, 2, 0, 0}));
  EXPECT_FALSE(ReadChangeListFile(fs, dir / kChangeListFile, 2, content, error));
  EXPECT_EQ(error,
            "The change list CHANGES.LST is too short: it holds 1 change record, but 2 were recorded.");

  // The parent directory does not exist, so the write fails; the message gives the file name
  // without its directory.
  EXPECT_FALSE(WriteChangeListFile(fs, dir / "missing/CHANGES.LST", "x", error));
  EXPECT_EQ(error.rfind("The change list CHANGES.LST cannot be written: ", 0), 0u) << error;
}

}  // namespace
}  // namespace vorkel
