#include "names/name_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "database/records.h"
#include "database/reference_record.h"

namespace vorkel {
namespace {

// A table of `total` words whose use counts start at `start` for every word.
void Fill(NameTable& table, std::int32_t total, std::int32_t start) {
  ASSERT_GT(table.Create(total), 0);
  for (std::int32_t i = 1; i <= total; ++i) {
    NameRecord record;
    SetSpelling(record, "W" + std::to_string(i));
    record.useCount = start;
    record.oldNumber = i;
    record.newNumber = 1000 + i;
    record.editMark = static_cast<std::int16_t>(i % 3 - 1);
    table.Put(i, record);
  }
}

// Records of the layout whose name fields hold mostly empty fields, a few popular names,
// the numbers at the ends of the table and numbers above it.
std::vector<std::string> Records(const ReferenceRecordLayout& layout, std::int32_t total, int count) {
  std::mt19937 random(7);
  const std::uint16_t picks[] = {0, 0, 0, 1, 2, static_cast<std::uint16_t>(total),
                                 static_cast<std::uint16_t>(total + 1), 65535};
  std::vector<std::string> records;
  for (int r = 0; r < count; ++r) {
    std::string record(static_cast<std::size_t>(layout.length), 'x');
    for (const int column : layout.nameColumns) {
      const std::uint32_t roll = random() % 10;
      const std::uint16_t n = roll < 8 ? picks[random() % std::size(picks)]
                                       : static_cast<std::uint16_t>(random() % (total + 5));
      WriteNameNumber(record, column, n);
    }
    records.push_back(record);
  }
  return records;
}

// The tally of a pass counts what CountReference of every field counts, and touches no
// other byte of the table; the empty fields it keeps apart never reach it.
TEST(ReferenceTally, CountsAsOneReferenceAtATime) {
  for (const ReferenceRecordLayout* layout : {&kIndividualLayout, &kMarriageLayout}) {
    constexpr std::int32_t kTotal = 40;
    const std::vector<std::string> records = Records(*layout, kTotal, 3000);

    RecordArrayStore oneByOneStore, talliedStore;
    NameTable oneByOne(oneByOneStore), tallied(talliedStore);
    Fill(oneByOne, kTotal, 5);
    Fill(tallied, kTotal, 5);
    for (const std::string& record : records)
      for (const int column : layout->nameColumns) oneByOne.CountReference(ReadNameNumber(record, column));

    ReferenceTally tally(tallied);
    for (const std::string& record : records) {
      if (layout == &kIndividualLayout)
        tally.CountRecord<kIndividualLayout>(record.data());
      else
        tally.CountRecord<kMarriageLayout>(record.data());
    }
    tally.AddToTable();

    for (std::int32_t i = 0; i <= kTotal; ++i) EXPECT_EQ(tallied.Get(i), oneByOne.Get(i)) << i;
    EXPECT_EQ(tallied.Get(0), NameRecord{});
    EXPECT_GT(tallied.Get(1).useCount, 5);
    EXPECT_GT(tallied.Get(kTotal).useCount, 5);
  }
}

// The field reads and writes change exactly the field; outside the table they read 0
// and write nothing.
TEST(NameTable, FieldsAreReadAndWrittenAlone) {
  RecordArrayStore store;
  NameTable table(store);
  Fill(table, 3, 9);
  const NameRecord before = table.Get(2);
  table.PutNumber(2, kNameNewNumberOffset, -77);
  NameTable::Spelling spelling;
  spelling.fill('s');
  table.PutSpelling(2, spelling);
  NameRecord expected = before;
  expected.newNumber = -77;
  expected.spelling = spelling;
  EXPECT_EQ(table.Get(2), expected);
  EXPECT_EQ(table.GetNumber(2, kNameNewNumberOffset), -77);
  EXPECT_EQ(table.GetNumber(2, kNameUseCountOffset), 9);
  EXPECT_EQ(table.GetSpelling(2), spelling);
  EXPECT_EQ(table.NewNumberOf(2), -77);

  table.PutNumber(4, kNameUseCountOffset, 1);
  table.PutSpelling(-1, spelling);
  EXPECT_EQ(table.GetNumber(4, kNameUseCountOffset), 0);
  EXPECT_EQ(table.GetSpelling(4), NameTable::Spelling{});
  EXPECT_EQ(table.NewNumberOf(4), 0);
  EXPECT_EQ(table.Get(3).useCount, 9);
}

}  // namespace
}  // namespace vorkel
