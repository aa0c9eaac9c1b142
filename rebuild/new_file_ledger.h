#pragma once
// The .NEW files a rebuild writes for the swap: noted as they are written, so that a run
// that stops before the swap deletes them, and only them. A .NEW file of an earlier run
// that this run never opened is left as it is.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {

class NewFileLedger {
 public:
  // Writes the .NEW file at `path` through `write`, noting it as this run's; answers what
  // `write` answers. A file of that name already there (an earlier run's) becomes this
  // run's once the write has opened it, which the write's failure alone does not tell:
  // it is taken as this run's when it is no longer as it was.
  bool Write(FileSystem& fs, const std::string& path, const std::function<bool()>& write);

  struct Removal {
    std::vector<std::string> ours;     // this run's files that were there (base names)
    bool keptForJournal = false;       // kept: a swap journal is in the directory
    std::vector<std::string> deleted;  // base names
    std::vector<std::pair<std::string, std::string>> failed;  // base name, reason
  };
  // Deletes this run's .NEW files that are there. While the swap journal VORKEL.SWP is in
  // `directory` they are kept: the next start on the directory needs them to finish or
  // undo that swap.
  Removal Remove(FileSystem& fs, const std::string& directory);

 private:
  struct Note {
    std::string path;
    std::optional<FileStamp> before;  // the file of that name that was there (an earlier run's)
    bool written = false;             // the write succeeded: the file is this run's whatever its stamp
  };
  std::vector<Note> notes_;
};

// What a removal did, for the user: one line naming the files deleted (none when there
// was nothing to delete), one for each file that could not be deleted, or two saying
// that the files are kept for the swap journal.
std::vector<std::string> RemovalLines(const NewFileLedger::Removal& removal);

}  // namespace vorkel
