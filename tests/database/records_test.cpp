/*
 * Exercises the byte-level readers and writers of the database records on strings built in memory,
 * without opening a file. Columns are numbered from 1, as in the record layouts, while the strings
 * are indexed from 0, so column 3 is index 2. Readers are given hand-made bytes, and writers are
 * compared with exact bytes or read back through the matching reader. The tests share no state and
 * can run in any order. Case tables put the ordinary value beside the near misses that must be
 * treated differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "database/name_entry.h"
#include "database/records.h"
#include "database/reference_record.h"
#include "support/database_builder.h"

namespace vorkel {
namespace {

using namespace std::string_literals;
using testing::Bytes;

// A name entry whose 17 word bytes are given exactly.
std::string NameEntry(int left, const std::string& wordField, int right) {
  // Starting from NUL bytes and replacing as many bytes as are inserted keeps the record at its
  // full length. A field longer than 17 bytes would run into the right link's columns.
  std::string record(kNameRecordLength, '\0');
  WriteNameNumber(record, kNameLeftLinkColumn, left);
  record.replace(kNameWordColumn - 1, wordField.size(), wordField);
  WriteNameNumber(record, kNameRightLinkColumn, right);
  return record;
}

// The count is read from columns 2 to 11, index 1 to 10. In "7        129" the 7 is column 1 and
// the 9 is column 12, so only 1 and 2 count and the answer is 12. A result of 0 can mean a true
// zero, no digits or an unreadable count; ParseHeaderCount tells these apart.
TEST(HeaderCount, ReadsTheTenCountColumns) {
  struct Case {
    std::string header;
    std::int64_t count;
  };
  const Case cases[] = {
      {" 987       0         ", 987},
      {"         42          ", 42},             // right-aligned, ending in column 11
      {" 1 2 3               ", 123},            // blanks anywhere are ignored
      {"7        129         ", 12},             // columns 1 and 12 are not part of it
      {" 9999999999          ", 9'999'999'999},  // ten digits
      {" 0000065535          ", 65535},
      {"                     ", 0},  // no digit at all
      {" 98x                 ", 0},  // a letter
      {" -5                  ", 0},  // a sign
      {" +5                  ", 0},
      {" 12\0\0\0\0\0\0\0       "s, 0},  // NUL padding is not a blank
      {" 3", 3},                         // short header: missing columns read as blanks
      {"", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadHeaderCount(c.header), c.count) << '"' << c.header << '"';
}

// NUL bytes pass for blanks only while there is no digit: ten of them give kNoDigits, but "12"
// followed by NULs is kNotANumber. The value is 0 for both forms that are not a number.
TEST(HeaderCount, TellsANumberFromNoDigitsAndFromWhatIsNotANumber) {
  using Form = HeaderCountForm;
  struct Case {
    std::string header;
    Form form;
    std::int64_t value;
  };
  // The s suffix keeps the bytes after an embedded NUL, where a plain literal would end the
  // string. "\0" stands apart from the digits after it because "\042" would be read as a single
  // octal escape.
  const Case cases[] = {
      {" 987       0         ", Form::kNumber, 987},
      {" 1 2 3               ", Form::kNumber, 123},
      {"\0" "4294967297\0\0\0\0\0\0\0\0\0"s, Form::kNumber, 4'294'967'297},  // columns 1 and 12 on are not read
      {"                     ", Form::kNoDigits, 0},
      {" \0\0  \0\0\0\0\0      "s, Form::kNoDigits, 0},
      {" ", Form::kNoDigits, 0},
      {"", Form::kNoDigits, 0},
      {" 98x                 ", Form::kNotANumber, 0},
      {" -5                  ", Form::kNotANumber, 0},
      {" 12\0\0\0\0\0\0\0       "s, Form::kNotANumber, 0},  // a NUL byte among digits
      {" \t7                  ", Form::kNotANumber, 0},
      {" \xFF", Form::kNotANumber, 0},
  };
  for (const Case& c : cases) {
    const HeaderCount count = ParseHeaderCount(c.header);
    EXPECT_EQ(count.form, c.form) << '"' << c.header << '"';
    EXPECT_EQ(count.value, c.value) << '"' << c.header << '"';
  }
}

// The count is left-aligned from column 2, a fixed 0 stands in column 12, and blanks fill up to 21
// bytes.
TEST(HeaderCount, NewNameFileHeaderHasTheFixedShape) {
  EXPECT_EQ(BuildNameFileHeader(987), " 987       0         ");
  EXPECT_EQ(BuildNameFileHeader(0), " 0         0         ");
  EXPECT_EQ(BuildNameFileHeader(123456789), " 123456789 0         ");
  // Reading back shows that the fixed 0 stays outside the count columns; one column further left
  // it would turn 987 into 9870.
  for (std::int64_t n : {0, 1, 9, 10, 987, 65535, 999'999'999}) {
    const std::string header = BuildNameFileHeader(n);
    EXPECT_EQ(header.size(), 21u);
    EXPECT_EQ(ReadHeaderCount(header), n);
  }
}

// 0x2C is 44 and 0x01 counts 256, which makes 300. Bytes are taken as unsigned, so FF FF is 65535
// and not -1.
TEST(NameNumber, ReadsLowByteFirstAtAColumn) {
  EXPECT_EQ(ReadNameNumber(Bytes({0x2C, 0x01}), 1), 300);
  EXPECT_EQ(ReadNameNumber(Bytes({0xFF, 0xFF}), 1), 65535);
  EXPECT_EQ(ReadNameNumber(Bytes({0x00, 0x00}), 1), 0);
  EXPECT_EQ(ReadNameNumber(Bytes({0x00, 0x01}), 1), 256);
  EXPECT_EQ(ReadNameNumber(Bytes({0x07, 0x2C, 0x01, 0x09}), 2), 300);
}

TEST(NameNumber, EncodeAndWriteAgree) {
  EXPECT_EQ(EncodeNameNumber(300), (std::array<char, 2>{0x2C, 0x01}));
  EXPECT_EQ(EncodeNameNumber(0), (std::array<char, 2>{0, 0}));
  // '\xFF' is a char already; the int 0xFF would not compile in this brace list where char is
  // signed.
  EXPECT_EQ(EncodeNameNumber(65535), (std::array<char, 2>{'\xFF', '\xFF'}));
  EXPECT_EQ(EncodeNameNumber(255), (std::array<char, 2>{'\xFF', 0}));

  // The asterisks on both sides show up any write outside the two bytes at column 3.
  std::string record(6, '*');
  WriteNameNumber(record, 3, 300);
  EXPECT_EQ(record, "**\x2C\x01**");
  for (int n : {0, 1, 255, 256, 300, 65535}) {
    WriteNameNumber(record, 3, n);
    EXPECT_EQ(ReadNameNumber(record, 3), n);
    const auto encoded = EncodeNameNumber(n);
    EXPECT_EQ(record.substr(2, 2), std::string(encoded.begin(), encoded.end()));
  }
}

TEST(NameEntry, WordEndsAtTheFirstNulOrFillsTheField) {
  struct Case {
    std::string field;
    std::string word;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ"},  // 17 characters, no NUL
      {"SMITH\0ERSON\0\0\0\0\0\0"s, "SMITH"},      // leftovers after the NUL
      {"SMITH\0\0\0\0\0\0\0\0\0\0\0\0"s, "SMITH"},
      {"ISLE OF MAN\0\0\0\0\0\0"s, "ISLE OF MAN"},
      {"M\x81ller\0\0\0\0\0\0\0\0\0\0\0"s, "M\x81ller"},
      {std::string(17, '\0'), ""},
  };
  for (const Case& c : cases) {
    // The two links differ from each other and in both of their bytes, so swapped links or a
    // swapped byte order would fail.
    const std::string record = NameEntry(0x0102, c.field, 0xFFFE);
    EXPECT_EQ(ReadNameWord(record), c.word);
    EXPECT_EQ(ReadLeftLink(record), 0x0102);
    EXPECT_EQ(ReadRightLink(record), 0xFFFE);
  }
}

// The reader accepts 17 characters but the writer stores at most 16, so a full 17-character word
// loses its last letter when written again.
TEST(NameEntry, WrittenWordDropsTrailingBlanksAndIsNulFilled) {
  struct Case {
    std::string spelling;
    std::string field;
  };
  const Case cases[] = {
      {"Smith           ", "Smith\0\0\0\0\0\0\0\0\0\0\0\0"s},
      {"ISLE OF MAN     ", "ISLE OF MAN\0\0\0\0\0\0"s},  // inner blanks stay
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP\0"s},       // 16 characters: column 19 is NUL
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOP\0"s},      // longer spellings are cut to 16
      {"                ", std::string(17, '\0')},
  };
  for (const Case& c : cases) {
    // Filling with '#' first proves that the writer sets every byte itself, the NUL padding
    // included.
    std::string record(kNameRecordLength, '#');
    WriteNameEntry(record, 300, c.spelling, 65535);
    EXPECT_EQ(record.substr(0, 2), "\x2C\x01");
    EXPECT_EQ(record.substr(2, 17), c.field) << c.spelling;
    EXPECT_EQ(record.substr(19, 2), "\xFF\xFF");
  }
}

// A marker is all zero except for a last byte of 2, in a field of three or four bytes. The 2 in
// another place, or another byte set beside it, leaves the value as it is.
TEST(EmptyMarker, OnlyTheExactMarkersAreCleared) {
  struct Case {
    std::string value;
    std::string written;
  };
  const Case cases[] = {
      {Bytes({0, 0, 0, 2}), Bytes({0, 0, 0, 0})},
      {Bytes({2, 0, 0, 0}), Bytes({2, 0, 0, 0})},
      {Bytes({0, 0, 2, 0}), Bytes({0, 0, 2, 0})},
      {Bytes({0, 0, 0, 0}), Bytes({0, 0, 0, 0})},
      {Bytes({1, 0, 0, 2}), Bytes({1, 0, 0, 2})},
      {Bytes({0, 0, 0, 0x82}), Bytes({0, 0, 0, 0x82})},
      {Bytes({0, 0, 2}), Bytes({0, 0, 0})},
      {Bytes({0, 2, 0}), Bytes({0, 2, 0})},
      {Bytes({9, 0, 2}), Bytes({9, 0, 2})},
      // Any other length answers four zero bytes.
      {Bytes({0, 2}), Bytes({0, 0, 0, 0})},
      {"", Bytes({0, 0, 0, 0})},
      {Bytes({0, 0, 0, 0, 2}), Bytes({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClearEmptyMarker(c.value), c.written);
    // In place, within a record: the same bytes for the 3- and 4-byte fields.
    if (c.value.size() != 3 && c.value.size() != 4) continue;
    std::string field = c.value;
    ClearEmptyMarkerInPlace(field);
    EXPECT_EQ(field, c.written);
  }
}

// The mark is looked for at index 10 for individuals and index 27 for marriages; each layout must
// ignore the other's column.
TEST(ReferenceRecords, DMarkIsAnExactCapitalInTheMarkColumn) {
  std::string individual(kIndividualRecordLength, ' ');
  std::string marriage(kMarriageRecordLength, ' ');
  EXPECT_FALSE(HasDMark(individual, kIndividualLayout));
  individual[10] = 'd';
  EXPECT_FALSE(HasDMark(individual, kIndividualLayout));
  individual[10] = 'D';
  EXPECT_TRUE(HasDMark(individual, kIndividualLayout));
  // Column 11 is blanked first, or its D would still answer true and hide what column 28 does.
  individual[10] = ' ';
  individual[27] = 'D';  // column 28 marks marriages only
  EXPECT_FALSE(HasDMark(individual, kIndividualLayout));

  marriage[10] = 'D';
  EXPECT_FALSE(HasDMark(marriage, kMarriageLayout));
  marriage[27] = 'd';
  EXPECT_FALSE(HasDMark(marriage, kMarriageLayout));
  marriage[27] = 'D';
  EXPECT_TRUE(HasDMark(marriage, kMarriageLayout));
}

}  // namespace
}  // namespace vorkel
