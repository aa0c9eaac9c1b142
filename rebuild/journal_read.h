#pragma once
// The journal VORKEL.SWP as the recovery reads it: found in the database directory and
// read only when it is a file of its own there. A journal that is a symbolic link, or a
// file with other names (a hard link), may be anyone's file; the recovery never takes
// it as the record of a swap.

#include <string>

#include "platform/file_system.h"

namespace vorkel {

struct JournalRead {
  // The journal's name as it stands in the directory; empty when there is none.
  std::string name;
  // A regular file of its own in the directory: not a symbolic link, one name only.
  bool ownFile = true;
  // The whole text was read (only from a file of its own).
  bool read = false;
  std::string text;
  // Why it was not read, or what it is instead of a file of its own, in words.
  std::string reason;
};

// Finds VORKEL.SWP in any case of letters, a link that names no file included, and
// reads it. This is the one place the journal is read.
JournalRead ReadJournal(FileSystem& fs, const std::string& databaseDirectory);

}  // namespace vorkel
