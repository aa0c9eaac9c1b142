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
  // FileSystem::ReadFile follows a symbolic link, so a link to a file is judged by the
  // text it leads to (one that names nothing is found above), and a second name of a
  // file outside is read as that file. This is the one call to change for a read that
  // does not follow links: such a read that finds a link, or a file of several names,
  // sets ownFile false here with `reason` saying which, and reads no text.
  journal.read = fs.ReadFile(databaseDirectory + journal.name, journal.text, journal.reason);
  return journal;
}

}  // namespace vorkel
