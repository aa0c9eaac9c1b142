// The undo record's text: written as its header says, read back only whole, with the
// dictionary of before exactly as many bytes as its line says and of its checksum.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "database/checksum.h"
#include "rebuild/undo_record.h"

namespace vorkel {
namespace {

TEST(UndoRecordText, IsReadBackOnlyWhole) {
  UndoRecord record;
  record.setAside = {ContentRecord{1500, 1480, 0x0a1b2c3d4e5f6789}, ContentRecord{92, 92, 1}, ContentRecord{28, 28, 2}};
  record.inPlace = {ContentRecord{1460, 1460, 0x9f0c2a77d1e3b4c5}, ContentRecord{92, 92, 3}, ContentRecord{0, 0, 4}};
  const std::string dictionary = "McDonald\r\nO'Brien\r\n";
  record.dictionary = dictionary;
  const std::string text = UndoRecordText(record);
  char checksum[17];
  std::snprintf(checksum, sizeof checksum, "%016llx", static_cast<unsigned long long>(ContentChecksum::Of(dictionary)));
  EXPECT_EQ(text, std::string("VORKEL undo record\r\n"
                              "NAME2.OLD 1500 1480 0a1b2c3d4e5f6789\r\n"
                              "INDIV2.OLD 92 92 0000000000000001\r\n"
                              "MARR2.OLD 28 28 0000000000000002\r\n"
                              "NAME2.DAT 1460 1460 9f0c2a77d1e3b4c5\r\n"
                              "INDIV2.DAT 92 92 0000000000000003\r\n"
                              "MARR2.DAT 0 0 0000000000000004\r\n"
                              "VORKEL.DCT 19 ") +
                      checksum + "\r\nend\r\n" + dictionary);
  EXPECT_EQ(ParseUndoRecord(text), record);
  UndoRecord none = record;
  none.dictionary.reset();
  const std::string noneText = UndoRecordText(none);
  EXPECT_NE(noneText.find("\r\nVORKEL.DCT none\r\nend\r\n"), std::string::npos) << noneText;
  EXPECT_EQ(ParseUndoRecord(noneText), none);

  for (std::size_t cut = 0; cut < text.size(); ++cut) EXPECT_FALSE(ParseUndoRecord(text.substr(0, cut))) << cut;
  const std::vector<std::pair<std::string, std::string>> changes{
      {"McDonald", "MCDonald"},                      // the dictionary's bytes are not what it records
      {"1500 1480", "1480 1500"},                    // a checksum covering more than its file
      {"NAME2.OLD 1500", "NAME2.OLD 01500"},         // figures out of form
      {"0a1b2c3d4e5f6789", "0A1B2C3D4E5F6789"},
      {"INDIV2.OLD 92", "INDIV2.DAT 92"},            // a line of another file
      {"VORKEL undo record", "VORKEL undo record 2"},
  };
  for (const auto& [from, to] : changes) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    EXPECT_FALSE(ParseUndoRecord(changed)) << to;
  }
  EXPECT_FALSE(ParseUndoRecord(text + "\r\n"));      // more than the dictionary
  EXPECT_FALSE(ParseUndoRecord(noneText + "Smith"));  // bytes after a record without one
}

}  // namespace
}  // namespace vorkel
