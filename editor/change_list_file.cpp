/*
 * Serves change records from one in-memory text, which either open call fills after setting the
 * path, so one of them must succeed before Read or Write. Read never goes back to the disk.
 */
#include "editor/change_list_file.h"

#include "common/text_rules.h"
#include "database/file_queries.h"

namespace vorkel {

bool ChangeListFile::OpenForEditing(const std::string& databaseDirectory, std::string& error) {
  path_ = CompanionPath(fs_, databaseDirectory, kChangeListFile);
  content_.clear();
  std::string reason;
  if (FileExists(fs_, path_)) {
    if (fs_.ReadOwnFile(path_, content_, reason)) return true;
    error = "The change list " + BaseName(path_) + " cannot be read: " + reason;
    return false;
  }
  // Reached only when no file exists, so writing the empty content cannot wipe records of an
  // earlier run.
  return WriteChangeListFile(fs_, path_, content_, error);
}

bool ChangeListFile::OpenForReview(const std::string& databaseDirectory, std::int32_t changeCount,
                                   std::string& error) {
  path_ = CompanionPath(fs_, databaseDirectory, kChangeListFile);
  return ReadChangeListFile(fs_, path_, changeCount, content_, error);
}

ChangeRecord ChangeListFile::Read(std::int32_t r) const {
  if (r < 1 || !HoldsChangeRecords(content_, r)) return ChangeRecord{};
  return ReadChangeRecord(content_, r);
}

bool ChangeListFile::Write(std::int32_t r, const ChangeRecord& record, std::string& error) {
  // The change goes into a copy, so after a failed write Read still answers with the old record r.
  std::string updated = content_;
  WriteChangeRecord(updated, r, record);
  if (!WriteChangeListFile(fs_, path_, updated, error)) return false;
  content_ = std::move(updated);
  return true;
}

}  // namespace vorkel
