#include "rebuild/renumber.h"

#include "rebuild/root_word.h"

namespace vorkel {

void PrepareChangeList(const NameTable& table, std::string& content, std::int32_t changeCount) {
  for (std::int32_t r = 1; r <= changeCount; ++r) {
    const ChangeRecord change = ReadChangeRecord(content, r);
    if (change.Withdrawn()) continue;
    const auto oldReplacement = static_cast<std::uint16_t>(table.Get(change.replacement).oldNumber);
    const auto oldReplaced = static_cast<std::uint16_t>(table.Get(change.replaced).oldNumber);
    WriteChangeRecord(content, r, {oldReplaced, oldReplacement});
  }
}

bool PrepareChangeListFile(FileSystem& fs, const std::string& path, const NameTable& table,
                           std::int32_t changeCount, std::vector<ChangeRecord>& prepared, std::string& error) {
  prepared.clear();
  if (changeCount < 1) return true;
  std::string content;
  if (!ReadChangeListFile(fs, path, changeCount, content, error)) return false;
  PrepareChangeList(table, content, changeCount);
  if (!WriteChangeListFile(fs, path, content, error)) return false;
  prepared = ReadChangeRecords(content, changeCount);
  return true;
}

std::int16_t RestoreOldOrder(NameTable& table) {
  return table.Store().SortArray(table.Handle(), 1, table.Total(), kOldNumberKey, false);
}

std::int32_t AssignNewNumbers(NameTable& table, std::span<const ChangeRecord> changes) {
  std::int32_t nextNumber = 2;
  bool rootSeen = false;
  const std::int32_t total = table.Total();
  for (std::int32_t k = 1; k <= total; ++k) {
    NameRecord name = table.Get(k);
    if (IsRootWord(name)) {
      name.newNumber = 1;
      name.useCount = rootSeen ? 0 : 1;
      rootSeen = true;
    } else if (name.useCount >= 1) {
      name.newNumber = nextNumber++;
    } else {
      name.newNumber = 0;
    }
    table.Put(k, name);
  }

  // A word can only be replaced after it became the replacement of earlier records, so
  // going backwards every replacement already holds its final number when it is copied.
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    if (change->Withdrawn()) continue;
    const std::int32_t number = table.Get(change->replacement).newNumber;
    NameRecord replaced = table.Get(change->replaced);
    replaced.newNumber = number;
    table.Put(change->replaced, replaced);
  }
  return nextNumber - 1;
}

bool NameNumbersFit(std::int32_t numbersNeeded, std::string& message) {
  if (numbersNeeded <= kHighestNameNumber) return true;
  message = "The database would need " + std::to_string(numbersNeeded) + " name numbers; at most " +
            std::to_string(kHighestNameNumber) + " fit in its files.";
  return false;
}

}  // namespace vorkel
