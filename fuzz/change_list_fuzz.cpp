// The change list CHANGES.LST: the first input byte is the change count, the rest the
// file. It is read and prepared for the rebuild over a small alphabetised table (table
// positions become old name numbers), the new numbers are assigned from it, and the
// editing screens' copy of the file is opened, read and written. Checks: a file shorter
// than the count is refused and left alone; otherwise each record up to the count is
// prepared as the rule says and every other byte stays; the new numbers stay within the
// numbers the rebuild needs, with the root word at 1; the editors never shorten the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "database/change_list.h"
#include "editor/change_list_file.h"
#include "harness/fuzz_check.h"
#include "names/name_table.h"
#include "rebuild/renumber.h"
#include "rebuild/root_placement.h"
#include "support/memory_file_system.h"

namespace {

using namespace vorkel;
using fuzz::Require;

const std::vector<std::string> kWords = {"Smith", "Jones", "NAME", "Brown", "smith",
                                         "Adams", "Young", "Name", "Clark", "Evans"};
const std::string kDirectory = "/db/";
const std::string kPath = kDirectory + kChangeListFile;

// The old number of the word at a table position; positions past the table read the
// all-zero record, as the store leaves a failed read.
std::uint16_t OldNumberAt(const std::vector<NameRecord>& byPosition, std::uint16_t position) {
  return position < byPosition.size() ? static_cast<std::uint16_t>(byPosition[position].oldNumber) : 0;
}

void CheckPrepared(NameTable& table, const std::string& file, std::int32_t count) {
  std::vector<NameRecord> byPosition;
  for (std::int32_t k = 0; k <= table.Total(); ++k) byPosition.push_back(table.Get(k));

  testing::MemoryFileSystem fs;
  fs.Put(kPath, file);
  std::vector<ChangeRecord> prepared;
  std::string error;
  const bool ok = PrepareChangeListFile(fs, kPath, table, count, prepared, error);
  const std::string& after = fs.Files().at(kPath);
  const bool holds = count < 1 || file.size() >= static_cast<std::size_t>(count) * kChangeRecordLength;
  Require(ok == holds, ok ? "a change list shorter than its count was taken" : "a change list was refused: " + error);
  if (!ok || count < 1) {
    Require(after == file && prepared.empty(), "a change list that was not prepared changed");
    return;
  }
  Require(prepared.size() == static_cast<std::size_t>(count), "not every counted record was prepared");
  Require(after.size() == file.size(), "preparing changed the length of the change list");
  Require(after.substr(static_cast<std::size_t>(count) * kChangeRecordLength) ==
              file.substr(static_cast<std::size_t>(count) * kChangeRecordLength),
          "records past the count changed");
  for (std::int32_t r = 1; r <= count; ++r) {
    const ChangeRecord original = ReadChangeRecord(file, r);
    const ChangeRecord want = original.Withdrawn() ? original
                                                   : ChangeRecord{OldNumberAt(byPosition, original.replaced),
                                                                  OldNumberAt(byPosition, original.replacement)};
    Require(prepared[static_cast<std::size_t>(r - 1)] == want && ReadChangeRecord(after, r) == want,
            "record " + std::to_string(r) + " was not prepared as the rule says");
  }

  Require(RestoreOldOrder(table) == 0, "the table cannot be put back in old-number order");
  const std::int32_t needed = AssignNewNumbers(table, prepared);
  Require(needed >= 1 && needed <= table.Total() + 1, "the rebuild needs " + std::to_string(needed) + " numbers");
  std::set<std::int32_t> replaced;
  for (const ChangeRecord& change : prepared)
    if (!change.Withdrawn()) replaced.insert(change.replaced);
  for (std::int32_t k = 1; k <= table.Total(); ++k) {
    const NameRecord name = table.Get(k);
    Require(name.newNumber >= 0 && name.newNumber <= needed,
            "word " + std::to_string(k) + " got new number " + std::to_string(name.newNumber));
    // Every root word takes number 1 (the later ones are merged into the first), unless
    // a change replaces it.
    if (IsRootWord(name) && replaced.count(name.oldNumber) == 0)
      Require(name.newNumber == 1, "a root word did not get number 1");
  }
}

void CheckEditorCopy(const std::string& file, std::int32_t count) {
  testing::MemoryFileSystem fs;
  fs.Put(kPath, file);
  std::string error;
  ChangeListFile review(fs);
  const bool holds = count < 1 || file.size() >= static_cast<std::size_t>(count) * kChangeRecordLength;
  Require(review.OpenForReview(kDirectory, count, error) == holds, "the review opened a change list wrongly");
  ChangeListFile editing(fs);
  Require(editing.OpenForEditing(kDirectory, error), "the editor could not open the change list: " + error);
  for (std::int32_t r = 1; r <= count + 1; ++r) {
    const ChangeRecord record = editing.Read(r);
    if (static_cast<std::size_t>(r) * kChangeRecordLength > file.size())
      Require(record == ChangeRecord{}, "a record past the end of the file is not withdrawn");
  }
  const std::int32_t r = count + 1;
  Require(editing.Write(r, {7, 3}, error), "the editor could not write record " + std::to_string(r) + ": " + error);
  const std::string& after = fs.Files().at(kPath);
  const std::size_t end = static_cast<std::size_t>(r) * kChangeRecordLength;
  Require(after.size() == std::max(file.size(), end), "writing a record changed the file's length wrongly");
  Require(ReadChangeRecord(after, r) == ChangeRecord{7, 3}, "the record written does not read back");
  const std::size_t at = end - kChangeRecordLength;
  const std::size_t kept = std::min(at, file.size());
  Require(after.substr(0, kept) == file.substr(0, kept) && after.substr(kept, at - kept) == std::string(at - kept, '\0') &&
              after.substr(end) == (file.size() > end ? file.substr(end) : std::string()),
          "writing a record changed other records, or did not fill the gap with withdrawn ones");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int32_t count = data[0];
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);

  RecordArrayStore store;
  NameTable table(store);
  const auto total = static_cast<std::int32_t>(kWords.size());
  Require(table.Create(total) > 0, "the table cannot be created");
  for (std::int32_t k = 1; k <= total; ++k) {
    NameRecord record;
    SetSpelling(record, kWords[static_cast<std::size_t>(k - 1)]);
    record.useCount = k % 3;
    record.oldNumber = k;
    table.Put(k, record);
  }
  Require(table.SortAlphabetically() == 0, "the table cannot be sorted");

  CheckPrepared(table, file, count);
  CheckEditorCopy(file, count);
  return 0;
}
