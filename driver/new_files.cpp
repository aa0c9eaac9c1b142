#include "driver/new_files.h"

#include "common/text_rules.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/driver.h"

namespace vorkel {
namespace {

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += DisplayPath(names[i]);
  }
  return text;
}

std::string NewFiles(const std::vector<std::string>& names) {
  return (names.size() == 1 ? "The new file " : "The new files ") + Listed(names);
}

}  // namespace

bool WriteNewFile(RunState& run, const char* canonical, const std::function<bool()>& write) {
  const std::string path = CompanionPath(run.fs, run.databaseDirectory, canonical);
  run.newFiles.push_back({path, run.fs.StampOf(path), false});
  const bool written = write();
  run.newFiles.back().written = written;
  return written;
}

std::vector<std::string> RemoveNewFiles(RunState& run) {
  std::vector<std::string> present;
  std::vector<const NewFileNote*> ours;
  for (const NewFileNote& note : run.newFiles) {
    const std::optional<FileStamp> now = run.fs.StampOf(note.path);
    if (!now) continue;
    if (!note.written && note.before && *now == *note.before) continue;  // never opened: an earlier run's
    present.push_back(BaseName(note.path));
    ours.push_back(&note);
  }
  if (ours.empty()) return {};
  if (!FindFileIgnoringCase(run.fs, run.databaseDirectory, kSwapJournalFile).empty())
    return {NewFiles(present) + (present.size() == 1 ? " is" : " are") + " kept:",
            "the next start of VORKEL on this directory needs them."};

  std::vector<std::string> deleted, lines;
  for (const NewFileNote* note : ours) {
    std::string reason;
    if (run.fs.RemoveFile(note->path, reason))
      deleted.push_back(BaseName(note->path));
    else
      lines.push_back("The new file " + DisplayPath(BaseName(note->path)) + " could not be deleted: " + reason + ".");
  }
  if (!deleted.empty())
    lines.insert(lines.begin(), NewFiles(deleted) + (deleted.size() == 1 ? " has" : " have") + " been deleted.");
  run.newFiles.clear();
  return lines;
}

}  // namespace vorkel
