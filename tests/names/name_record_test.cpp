/*
 * Pins down the packed byte form of a name record: the order and width of its fields, the blank
 * padding of the spelling, and the key positions by which the record store finds fields inside
 * those bytes.
 */
#include "names/name_record.h"

#include <gtest/gtest.h>

namespace vorkel {
namespace {

TEST(NameRecordTest, PacksFieldsInOrderLittleEndian) {
  NameRecord record;
  SetSpelling(record, "Smith");
  record.useCount = -4;
  record.oldNumber = 0x01020304;
  record.leftLink = 258;
  record.rightLink = 65535;
  record.newNumber = 7;
  record.editMark = -1;

  // Sixteen bytes of text, five four-byte numbers and a two-byte mark make 38 bytes. The lowest
  // byte comes first, so 258 = 1 * 256 + 2 is stored as 02 01 00 00.
  const PackedNameRecord expected = {
      'S',  'm',  'i',  't',  'h',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',
      ' ',  ' ',  ' ',                                  // spelling, blank padded
      0xFC, 0xFF, 0xFF, 0xFF,                           // useCount -4
      0x04, 0x03, 0x02, 0x01,                           // oldNumber
      0x02, 0x01, 0x00, 0x00,                           // leftLink 258
      0xFF, 0xFF, 0x00, 0x00,                           // rightLink 65535
      0x07, 0x00, 0x00, 0x00,                           // newNumber
      0xFF, 0xFF,                                       // editMark -1
  };
  EXPECT_EQ(Pack(record), expected);
  EXPECT_EQ(Unpack(expected), record);
}

TEST(NameRecordTest, DefaultRecordPacksToZeroBytes) {
  // The spelling of a fresh record is zero bytes too, not the blanks SetSpelling pads with.
  EXPECT_EQ(Pack(NameRecord{}), PackedNameRecord{});
}

TEST(NameRecordTest, SpellingIsCutOrPaddedToSixteen) {
  NameRecord record;
  SetSpelling(record, "Abcdefghijklmnopq");
  EXPECT_EQ(SpellingOf(record), "Abcdefghijklmnop");
  SetSpelling(record, "Li");
  EXPECT_EQ(SpellingOf(record), "Li              ");
}

// Positions count from 1, so 16 bytes of spelling and 4 of use count put the old number at 21.
TEST(NameRecordTest, StoreKeysPointAtSpellingAndOldNumber) {
  // The sort on old numbers reads bytes 21 to 24 (1-based) of the packed record.
  EXPECT_EQ(kOldNumberKey.position, 21);
  EXPECT_EQ(kOldNumberKey.length, 4);
  EXPECT_EQ(kSpellingKey.position, 1);
  EXPECT_EQ(kSpellingKey.length, 16);
  EXPECT_EQ(kSpellingKey.type, kTextKey);
}

}  // namespace
}  // namespace vorkel
