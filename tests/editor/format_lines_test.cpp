// The texts of the list items: a word with its use count, a change record in words.

#include <gtest/gtest.h>

#include "editor/change_review.h"
#include "editor/name_list_editor.h"

namespace vorkel {
namespace {

// Sets just the two fields that the expected name lines show.
NameRecord Word(const std::string& spelling, std::int32_t count) {
  NameRecord r;
  SetSpelling(r, spelling);
  r.useCount = count;
  return r;
}

TEST(FormatNameLine, SpellingAndCount) {
  struct Case {
    const char* spelling;
    std::int32_t count;
    const char* line;
  };
  // The line is 18 wide, spelling at the left and count at the right. A 16-letter word leaves two
  // columns: 99 fits, 123 becomes **. With 15 letters, 123 makes exactly 18, but 1234 would need
  // 19, so the spelling is padded to 16 and ** follows.
  const Case cases[] = {
      {"SMITH", 7, "SMITH            7"},
      {"SMITH", 12, "SMITH           12"},
      {"SMITH", 0, "SMITH            0"},
      {"SMITH", -5, "SMITH           -5"},
      {"SMITH", 123, "SMITH          123"},
      {"SMITH", -123, "SMITH         -123"},
      {"SMITH", 40000, "SMITH        40000"},  // above 16 bits, shown whole
      {"ABCDEFGHIJKLMNOP", 99, "ABCDEFGHIJKLMNOP99"},
      {"ABCDEFGHIJKLMNOP", 123, "ABCDEFGHIJKLMNOP**"},
      {"ABCDEFGHIJKLMNO", 123, "ABCDEFGHIJKLMNO123"},  // exactly 18: no room for a blank
      {"ABCDEFGHIJKLMNO", 1234, "ABCDEFGHIJKLMNO **"},
      {"Mc Donald", 100000, "Mc Donald   100000"},
  };
  for (const Case& c : cases) {
    const std::string line = FormatNameLine(Word(c.spelling, c.count));
    EXPECT_EQ(line, c.line) << c.spelling << " " << c.count;
    EXPECT_EQ(line.size(), 18u);
  }
}

TEST(FormatChangeLine, ChangesInWords) {
  RecordArrayStore store;
  NameTable table(store);
  ASSERT_GT(table.Create(3), 0);
  table.Put(1, Word("SMITH", -3));
  table.Put(2, Word("SMYTH", -4));
  table.Put(3, Word("ABCDEFGHIJKLMNOP", 2));

  struct Case {
    ChangeRecord record;
    std::string line;
  };
  // A record is {replaced, replacement} by table position. Replacement 0 means deletion; replaced
  // 0 means a withdrawn change whatever the second number is, as {0, 2} shows. A full line is 16 +
  // 1 + 12 + 16 = 45 characters: word, blank, "replaced by " and word; shorter texts are padded.
  const Case cases[] = {
      {{1, 0}, "SMITH            to be deleted               "},
      {{2, 1}, "SMYTH            replaced by SMITH           "},
      {{3, 0}, "ABCDEFGHIJKLMNOP to be deleted               "},
      {{2, 3}, "SMYTH            replaced by ABCDEFGHIJKLMNOP"},
      {{0, 0}, "*****        This change deleted        *****"},
      {{0, 2}, "*****        This change deleted        *****"},
  };
  for (const Case& c : cases) {
    const std::string line = FormatChangeLine(c.record, table);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 45u);
  }
}

}  // namespace
}  // namespace vorkel
