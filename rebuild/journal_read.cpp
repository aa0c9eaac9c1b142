#include "rebuild/journal_read.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {
namespace {

// An entry the directory lists under the journal's name that is neither a file nor a
// directory: a symbolic link that names nothing.
std::string FindDanglingLink(FileSystem& fs, const std::string& directory) {
  for (const std::string& name : fs.ListDirectory(directory))
    if (UpperAscii(name) == kSwapJournalFile && !fs.IsFile(directory + name) && !fs.IsDirectory(directory + name))
      return name;
  return {};
}

}  // namespace

JournalRead ReadJournal(FileSystem& fs, const std::string& databaseDirectory) {
  JournalRead journal;
  journal.name = FindFileIgnoringCase(fs, databaseDirectory, kSwapJournalFile);
  if (journal.name.empty()) {
    journal.name = FindDanglingLink(fs, databaseDirectory);
    if (!journal.name.empty()) {
      journal.ownFile = false;
      journal.reason = "a symbolic link that names no file";
    }
    return journal;
  }
  // Read only as a file of its own: a symbolic link is not followed, and a file that has
  // other names (a hard link) is not read.
  journal.read = fs.ReadOwnFile(databaseDirectory + journal.name, journal.text, journal.reason);
  if (!journal.read && (journal.reason == kSymbolicLinkRefusal || journal.reason == kHardLinkRefusal)) {
    journal.ownFile = false;
    journal.reason = journal.reason == kSymbolicLinkRefusal ? "a symbolic link" : "a file with other names (a hard link)";
  }
  return journal;
}

}  // namespace vorkel
