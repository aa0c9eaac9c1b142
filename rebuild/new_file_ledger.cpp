/*
 * Notes each file's stamp before its write, then compares it with the present stamp to tell which
 * files this run touched and may delete.
 */
#include "rebuild/new_file_ledger.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"

namespace vorkel {

bool NewFileLedger::Write(FileSystem& fs, const std::string& path, const std::function<bool()>& write) {
  // Noted before the write runs, so a write that throws still leaves its file on record.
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
    if (!note.written && note.before && *now == *note.before) continue;  // never opened: an earlier run's
    removal.ours.push_back(BaseName(note.path));
    // These pointers hold because notes_ does not change until the deletions are done.
    ours.push_back(&note);
  }
  if (ours.empty()) return removal;
  if (!FindFileIgnoringCase(fs, directory, kSwapJournalFile).empty()) {
    // The notes stay, so a later call can still delete the files.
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
  notes_.clear();
  return removal;
}

}  // namespace vorkel
