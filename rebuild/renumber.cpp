#include "rebuild/renumber.h"

#include "rebuild/root_placement.h"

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
  // Only the spelling and the use count are read, and only the new number (and for a
  // root word the use count) written; every other byte of the element stays.
  for (std::int32_t k = 1; k <= total; ++k) {
    const NameTable::Spelling spelling = table.GetSpelling(k);
    // The root word starts with N or n: the full test only for those.
    const bool root = (spelling[0] == 'N' || spelling[0] == 'n') &&
                      IsRootSpelling(std::string_view(spelling.data(), spelling.size()));
    if (root) {
      table.PutNumber(k, kNameNewNumberOffset, 1);
      table.PutNumber(k, kNameUseCountOffset, rootSeen ? 0 : 1);
      rootSeen = true;
    } else {
      const bool used = table.GetNumber(k, kNameUseCountOffset) >= 1;
      table.PutNumber(k, kNameNewNumberOffset, used ? nextNumber++ : 0);
    }
  }

  // A word can only be replaced after it became the replacement of earlier records, so
  // going backwards every replacement already holds its final number when it is copied.
  for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
    if (change->Withdrawn()) continue;
    table.PutNumber(change->replaced, kNameNewNumberOffset, table.GetNumber(change->replacement, kNameNewNumberOffset));
  }
  return nextNumber - 1;
}

bool NameNumbersFit(std::int32_t numbersNeeded, RebuildFailure& failure) {
  if (numbersNeeded <= kHighestNameNumber) return true;
  failure = {RebuildFailureKind::kTooManyNumbers, {}, {}, {}, numbersNeeded, kHighestNameNumber};
  return false;
}

}  // namespace vorkel
