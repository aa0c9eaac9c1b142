/*
 * Remembers each file a run writes together with the stamp found under its path beforehand, and
 * later uses that to tell the run's files from older ones when deleting. Write fills the list,
 * Remove judges it against the disk and empties it after deleting, and RemovalLines words the
 * outcome.
 */
#include "rebuild/new_file_ledger.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {
namespace {

std::string NewFiles(const std::vector<std::string>& names) {
  return (names.size() == 1 ? "The new file " : "The new files ") + JoinNames(names);
}

}  // namespace

bool NewFileLedger::Write(FileSystem& fs, const std::string& path, const std::function<bool()>& write) {
  // Noted before `write` runs, since the stamp must predate the opening; a write that fails
  // partway is thus still on the list.
  notes_.push_back({path, fs.StampOf(path), false});
  const bool written = write();
  notes_.back().written = written;
  return written;
}

NewFileLedger::Removal NewFileLedger::Remove(FileSystem& fs, const std::string& directory) {
  Removal removal;
  std::vector<const Note*> ours;
  for (const Note& note : notes_) {
    const std::optional<FileStamp> now = fs.StampOf(note.path);
    if (!now) continue;
    // With no earlier stamp, a file that exists now counts as this run's even if its write failed.
    if (!note.written && note.before && *now == *note.before) continue;  // never opened: an earlier run's
    removal.ours.push_back(BaseName(note.path));
    ours.push_back(&note);
  }
  if (ours.empty()) return removal;
  // Returning here leaves the notes in place, so a later call can judge them again.
  if (!FindFileIgnoringCase(fs, directory, kSwapJournalFile).empty()) {
    removal.keptForJournal = true;
    return removal;
  }
  for (const Note* note : ours) {
    std::string reason;
    if (fs.RemoveFile(note->path, reason))
      removal.deleted.push_back(BaseName(note->path));
    else
      removal.failed.emplace_back(BaseName(note->path), reason);
  }
  // `ours` points into `notes_`, so clearing must wait until the loop ends.
  notes_.clear();
  return removal;
}

std::vector<std::string> RemovalLines(const NewFileLedger::Removal& removal) {
  if (removal.keptForJournal)
    return {NewFiles(removal.ours) + (removal.ours.size() == 1 ? " is" : " are") + " kept:",
            "the next start of VORKEL on this directory needs them."};
  std::vector<std::string> lines;
  if (!removal.deleted.empty())
    lines.push_back(NewFiles(removal.deleted) + (removal.deleted.size() == 1 ? " has" : " have") + " been deleted.");
  for (const auto& [name, reason] : removal.failed)
    lines.push_back("The new file " + name + " could not be deleted: " + reason + ".");
  return lines;
}

}  // namespace vorkel
