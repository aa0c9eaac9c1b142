#pragma once
// CHANGES.LST as the editing screens keep it while they run: the whole small file held in
// memory, every record written through to disk at once (the file rewritten whole and
// flushed), so that the file always holds every decision made so far.

#include <cstdint>
#include <string>

#include "database/change_list.h"
#include "platform/file_system.h"

namespace vorkel {

class ChangeListFile {
 public:
  explicit ChangeListFile(FileSystem& fs) : fs_(fs) {}

  // For the name list editor: the change list in the database directory, created empty
  // when absent and never shortened (records left by an earlier run stay past the count).
  bool OpenForEditing(const std::string& databaseDirectory, std::string& error);
  // For the change review: the change list holding at least records 1 to changeCount.
  bool OpenForReview(const std::string& databaseDirectory, std::int32_t changeCount, std::string& error);

  // Record r (r >= 1); a record past the end of the file reads as withdrawn.
  ChangeRecord Read(std::int32_t r) const;
  // Stores record r and writes the file. False, with `error` naming the file and the
  // reason, when the file cannot be written; the record is then not kept.
  bool Write(std::int32_t r, const ChangeRecord& record, std::string& error);

  const std::string& Path() const { return path_; }

 private:
  FileSystem& fs_;
  std::string path_;
  std::string content_;
};

}  // namespace vorkel
