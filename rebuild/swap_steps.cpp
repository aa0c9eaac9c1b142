/*
 * Moves the database files through the renames of a swap, forwards or backwards, judging how far
 * each file set got from the names that exist in the directory. AdvanceFileSet and UndoSwap both
 * ask StateOf for that position, enter a switch there and fall through the steps that remain, so a
 * repeated call takes up where the last one stopped. FinishSwap belongs after every file set is
 * replaced: it deletes the .PRV files, and from then on an undo has no earlier .OLD file to bring
 * back. The first failing step ends these three, with its failure handed to the caller, while the
 * last two functions answer lines of text for the user.
 */
#include "rebuild/swap_steps.h"

#include "common/text_rules.h"

namespace vorkel {
namespace {

// The two strings are joined as they are, so the directory must already end in its separator.
bool Exists(FileSystem& fs, const std::string& directory, const std::string& name) {
  return fs.IsFile(directory + name);
}

// Flushes the directory after a step; on failure `after` (its kind and names set) is
// the failure, with the reason.
bool Flush(FileSystem& fs, const std::string& directory, SwapFailure after, SwapFailure& failure) {
  // The reason is written into this function's own copy, so the caller's `failure` is touched only
  // when the flush fails.
  if (FlushDirectory(fs, directory, after.reason)) return true;
  failure = std::move(after);
  return false;
}

// With `ownFile`, `from` is a file this run wrote (a .NEW file): a link planted under its
// name is refused, never put in place of a database file.
bool RenameAndFlush(FileSystem& fs, const std::string& directory, const std::string& from, const std::string& to,
                    SwapFailure& failure, bool ownFile = false) {
  std::string reason;
  const bool renamed = ownFile ? fs.RenameOwnFile(directory + from, directory + to, reason)
                               : fs.RenameFile(directory + from, directory + to, reason);
  if (!renamed) {
    failure = SwapFailure(SwapFailureKind::kRenameFailed, from, to, reason);
    return false;
  }
  // When this flush fails the files already bear their new names. The failure's kind tells that
  // apart from a rename that did not happen.
  return Flush(fs, directory, SwapFailure(SwapFailureKind::kUnflushedAfterRename, from, to), failure);
}

bool RemoveAndReport(FileSystem& fs, const std::string& path, SwapFailure& failure) {
  std::string reason;
  if (fs.RemoveFile(path, reason)) return true;
  failure = SwapFailure(SwapFailureKind::kDeleteFailed, BaseName(path), {}, reason);
  return false;
}

}  // namespace

// Four existence checks decide the state. For example, .DAT, .NEW and .PRV without .OLD is
// kOldSetAside, but with .OLD there as well it is kUnknown, since step 1 would have moved that
// .OLD away.
FileSetState StateOf(FileSystem& fs, const std::string& databaseDirectory, const FileSetNames& names) {
  const bool dat = Exists(fs, databaseDirectory, names.datName);
  const bool fresh = Exists(fs, databaseDirectory, names.newName);
  const bool old = Exists(fs, databaseDirectory, names.oldName);
  const bool stash = Exists(fs, databaseDirectory, names.stashName);
  if (dat && fresh) {
    // An .OLD file may or may not be there in this state, so step 1 can still be due.
    if (!stash) return FileSetState::kUntouched;
    return old ? FileSetState::kUnknown : FileSetState::kOldSetAside;
  }
  // From here on .PRV has no say: it exists only if there was an .OLD file to set aside, so
  // callers that need to know must look for it themselves.
  if (!dat && fresh && old) return FileSetState::kRetired;
  if (dat && !fresh && old) return FileSetState::kReplaced;
  return FileSetState::kUnknown;
}

bool AdvanceFileSet(FileSystem& fs, const std::string& databaseDirectory, const FileSetNames& names,
                   SwapFailure& error) {
  const std::string& dir = databaseDirectory;
  switch (StateOf(fs, dir, names)) {
    case FileSetState::kUntouched:
      // The .OLD name has to be free before .DAT can take it. With no earlier .OLD file there is
      // nothing to set aside and step 2 comes first.
      if (Exists(fs, dir, names.oldName) && !RenameAndFlush(fs, dir, names.oldName, names.stashName, error))
        return false;
      [[fallthrough]];
    case FileSetState::kOldSetAside:
      if (!RenameAndFlush(fs, dir, names.datName, names.oldName, error)) return false;
      [[fallthrough]];
    case FileSetState::kRetired:
      return RenameAndFlush(fs, dir, names.newName, names.datName, error, true);
    case FileSetState::kReplaced:
      return true;
    case FileSetState::kUnknown:
      break;
  }
  // Nothing has been renamed by this call when it ends here.
  error = SwapFailure(SwapFailureKind::kStateUnknown, names.datName);
  return false;
}

bool UndoSwap(FileSystem& fs, const std::string& databaseDirectory, const SwapPlan& plan, SwapFailure& error) {
  const std::string& dir = databaseDirectory;
  // The file set advanced last is undone first, so an undo that stops halfway leaves a picture a
  // forward swap also passes through: say the first replaced and the other two untouched.
  for (auto fileSet = plan.fileSets.rbegin(); fileSet != plan.fileSets.rend(); ++fileSet) {
    const FileSetNames& names = *fileSet;
    switch (StateOf(fs, dir, names)) {
      case FileSetState::kReplaced:
        // The new file goes back to its .NEW name first, because the next step needs the .DAT name
        // for the earlier file.
        if (!RenameAndFlush(fs, dir, names.datName, names.newName, error)) return false;
        [[fallthrough]];
      case FileSetState::kRetired:
        if (!RenameAndFlush(fs, dir, names.oldName, names.datName, error)) return false;
        [[fallthrough]];
      case FileSetState::kOldSetAside:
        // kReplaced and kRetired do not tell whether an .OLD file was set aside, so its presence
        // is checked here. The step before has just freed the .OLD name.
        if (Exists(fs, dir, names.stashName) && !RenameAndFlush(fs, dir, names.stashName, names.oldName, error))
          return false;
        [[fallthrough]];
      case FileSetState::kUntouched:
        break;
      case FileSetState::kUnknown:
        // File sets already undone in this loop stay undone; a later call finds them kUntouched
        // and passes over them.
        error = SwapFailure(SwapFailureKind::kStateUnknown, names.datName);
        return false;
    }
  }
  return true;
}

// Each step first looks whether its file is still there, so a call after a failed or interrupted
// one skips what was done. The journal goes last, as it is what leads a later start back here.
bool FinishSwap(FileSystem& fs, const std::string& databaseDirectory, const SwapPlan& plan,
                const std::string& journalPath, SwapFailure& error, std::vector<SwapFailure>* notes) {
  // The new dictionary replaces VORKEL.DCT (a link under that name loses only its name),
  // or VORKEL.DCT is deleted; the flush below takes it to disk before the journal goes.
  const std::string& dir = databaseDirectory;
  std::string reason;
  if (plan.dictionary && plan.dictionary->removes) {
    if (Exists(fs, dir, plan.dictionary->datName) && !RemoveAndReport(fs, dir + plan.dictionary->datName, error))
      return false;
  } else if (plan.dictionary && Exists(fs, dir, plan.dictionary->newName) &&
             !fs.RenameFile(dir + plan.dictionary->newName, dir + plan.dictionary->datName, reason)) {
    error = SwapFailure(SwapFailureKind::kRenameFailed, plan.dictionary->newName, plan.dictionary->datName, reason);
    return false;
  }
  // The undo record goes in place the same way, but a record that cannot is no failure
  // of the swap: it is deleted, and --undo goes by the check of the .OLD files.
  if (plan.undoRecord && Exists(fs, dir, plan.undoRecord->newName) &&
      !fs.RenameFile(dir + plan.undoRecord->newName, dir + plan.undoRecord->datName, reason)) {
    std::string ignored;
    fs.RemoveFile(dir + plan.undoRecord->newName, ignored);
    // The reason is the failed rename's; the deletion above writes to a string of its own and
    // cannot overwrite it.
    if (notes) notes->emplace_back(SwapFailureKind::kUndoRecordUnreplaced, plan.undoRecord->datName, "", reason);
  }
  for (const FileSetNames& names : plan.fileSets)
    if (Exists(fs, databaseDirectory, names.stashName) &&
        !RemoveAndReport(fs, databaseDirectory + names.stashName, error))
      return false;
  SwapFailure tidied(SwapFailureKind::kUnflushedAfterTidying);
  tidied.dictionary = plan.dictionary.has_value();
  tidied.undoRecord = plan.undoRecord.has_value();
  // Without this flush a power loss could leave the journal gone on the disk but the renames and
  // deletions before it not yet there, with nothing left to have them finished.
  if (!Flush(fs, databaseDirectory, std::move(tidied), error)) return false;
  if (!RemoveAndReport(fs, journalPath, error)) return false;
  // If the journal comes back after a power loss, a repeated call finds the other steps done and
  // has only the journal to delete again.
  return Flush(fs, databaseDirectory, SwapFailure(SwapFailureKind::kUnflushedAfterJournal), error);
}

std::vector<std::string> RemoveUnneededNewFiles(FileSystem& fs, const std::string& databaseDirectory,
                                                const std::vector<std::string>& newNames) {
  std::vector<std::string> removed, lines;
  for (const std::string& name : newNames) {
    // A name that is not there is passed over without a line, so the caller may hand in every name
    // of the plan.
    if (!Exists(fs, databaseDirectory, name)) continue;
    std::string reason;
    if (fs.RemoveFile(databaseDirectory + name, reason))
      removed.push_back(name);
    else
      lines.push_back("That run's new file " + name + " cannot be deleted: " + reason + ".");
  }
  if (lines.size() == 1) lines.push_back("The database does not need it; delete it when you can.");
  if (lines.size() > 1) lines.push_back("The database does not need them; delete them when you can.");
  if (!removed.empty())
    lines.insert(lines.begin(), "That run's new " + std::string(removed.size() == 1 ? "file " : "files ") +
                                    JoinNames(removed) + (removed.size() == 1 ? " has" : " have") + " been deleted.");
  // The deletions need not reach the disk: a new file that comes back after a power
  // loss is no more than one left by a run that was stopped, and the next rebuild
  // writes its own.
  std::string ignored;
  if (!removed.empty()) FlushDirectory(fs, databaseDirectory, ignored);
  return lines;
}

// Reads the directory afresh and changes nothing, so after a failed step it tells where that step
// really left the files.
std::vector<std::string> DescribeSwapState(FileSystem& fs, const std::string& databaseDirectory,
                                           const SwapPlan& plan) {
  std::vector<std::string> lines;
  for (const FileSetNames& n : plan.fileSets) {
    const bool stash = Exists(fs, databaseDirectory, n.stashName);
    switch (StateOf(fs, databaseDirectory, n)) {
      case FileSetState::kUntouched:
        lines.push_back(n.datName + " is as it was before this run.");
        break;
      case FileSetState::kOldSetAside:
        lines.push_back(n.datName + " is as it was; the earlier " + n.oldName + " is now named " + n.stashName + ".");
        break;
      case FileSetState::kRetired:
        lines.push_back(n.datName + " is missing: the one of before this run is now " + n.oldName + ",");
        lines.push_back("  the new one is " + n.newName + ".");
        break;
      case FileSetState::kReplaced:
        lines.push_back(n.datName + " is the new file; the one of before this run is now " + n.oldName + ".");
        break;
      case FileSetState::kUnknown: {
        std::string found;
        for (const std::string* name : {&n.datName, &n.newName, &n.oldName, &n.stashName})
          if (Exists(fs, databaseDirectory, *name)) found += (found.empty() ? "" : ", ") + *name;
        lines.push_back(n.datName + ": unexpected files (found: " + (found.empty() ? "none" : found) + ").");
        // This goes on to the next file set, past the .PRV line below, as the list of found files
        // already names it.
        continue;
      }
    }
    // Only kRetired and kReplaced get this line: kUntouched means there is no .PRV file, and the
    // line for kOldSetAside has already named it.
    if (stash && StateOf(fs, databaseDirectory, n) != FileSetState::kOldSetAside)
      lines.push_back("  The earlier " + n.oldName + " is now named " + n.stashName + ".");
  }
  // While the new dictionary still has its own name, its rename has not been done, so the one in
  // use is the earlier one.
  if (plan.dictionary && !plan.dictionary->removes && Exists(fs, databaseDirectory, plan.dictionary->newName))
    lines.push_back(plan.dictionary->datName + " is as it was before this run; the new one is " +
                    plan.dictionary->newName + ".");
  return lines;
}

}  // namespace vorkel
