/*
 * Puts into words what became of this run's new files. The ledger in the run does the deleting and
 * answers with the names kept, deleted or failed; the code here only chooses singular or plural
 * and joins the names.
 */
#include "driver/new_files.h"

#include "database/file_names.h"
#include "database/file_queries.h"
#include "driver/driver.h"

namespace vorkel {
namespace {

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, i = 1 adds the comma and i = 2, the last, adds "and".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += DisplayPath(names[i]);
  }
  return text;
}

std::string NewFiles(const std::vector<std::string>& names) {
  return (names.size() == 1 ? "The new file " : "The new files ") + Listed(names);
}

}  // namespace

std::vector<std::string> RemoveNewFiles(RunState& run) {
  const NewFileLedger::Removal removal = run.newFiles.Remove(run.fs, run.databaseDirectory);
  if (removal.keptForJournal)
    return {NewFiles(removal.ours) + (removal.ours.size() == 1 ? " is" : " are") + " kept:",
            "the next start of VORKEL on this directory needs them."};
  // Deleted and failed files can both occur in one removal, so both kinds of line may appear.
  std::vector<std::string> lines;
  if (!removal.deleted.empty())
    lines.push_back(NewFiles(removal.deleted) + (removal.deleted.size() == 1 ? " has" : " have") + " been deleted.");
  for (const auto& [name, reason] : removal.failed)
    lines.push_back("The new file " + DisplayPath(name) + " could not be deleted: " + reason + ".");
  return lines;
}

}  // namespace vorkel
