/*
 * Decides whether a command may work on a database directory: 0 lets it go on, any other answer is
 * the exit status it ends with, the reason already written to the streams. RunCommand calls
 * OpenDirectory before the command itself; that step takes no lock. A command that writes then
 * calls BeginWritingRun, which fills the caller's WritingRun and settles an interrupted swap under
 * the lock. A dry run has BeginDryRun refuse such a swap instead.
 */
#include "commands/directory_opening.h"

#include <vector>

#include "commands/command_steps.h"
#include "commands/swap_failure_text.h"
#include "database/file_names.h"
#include "database/file_queries.h"
#include "platform/program_exit.h"
#include "rebuild/swap_recovery.h"

namespace vorkel {
namespace {

// Answers false, with the lines that say why, when another run holds the lock or the
// lock file cannot be created.
bool LockDatabase(FileSystem& fs, const std::string& directory, std::unique_ptr<FileLock>& lock,
                  std::vector<std::string>& refusal) {
  const std::string path = CompanionPath(fs, directory, kLockFile);
  LockResult result = fs.LockFile(path);
  if (result.lock) {
    // Handed to the caller, since a lock left in `result` would end with this function.
    lock = std::move(result.lock);
    return true;
  }
  if (result.heldElsewhere)
    refusal = {(result.holderPid > 0 ? "the database is in use by VORKEL process " + std::to_string(result.holderPid)
                                     : std::string("the database is in use by another run of VORKEL")) +
               "; only one run at a time can work on it"};
  else if (result.notOwnFile)
    refusal = {"will not use the lock file " + path + ": " + result.error + "; VORKEL never writes through a link",
               "delete " + path + " and try again"};
  else
    refusal = {"cannot create the lock file " + path + ": " + result.error};
  return false;
}

// Tells on standard error whether the swap was finished or undone; false when that
// failed and the database must not be used.
bool RecoverDatabase(FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  const RecoveryResult recovery = RecoverInterruptedSwap(fs, directory);
  // Said before the outcome is judged, so that a failed recovery has its reasons out and
  // BeginWritingRun need only answer the status.
  SayErrors(streams, RecoveryLines(recovery));
  return recovery.outcome != RecoveryOutcome::kFailed;
}

}  // namespace

int OpenDirectory(FileSystem& fs, const std::string& directory, DirectoryOpening opening, CommandStreams& streams) {
  if (!fs.IsDirectory(directory)) {
    SayError(streams, directory + " is not a directory");
    return kExitUsage;
  }
  switch (opening) {
    case DirectoryOpening::kAsItStands:
      break;
    case DirectoryOpening::kSettled:
      if (const std::string journal = InterruptedSwapJournal(fs, directory); !journal.empty()) {
        SayError(streams, journal + " shows that a replacement of the database files was interrupted;");
        SayError(streams, "vorkel, --apply or --undo on the directory finishes or undoes it first");
        return kExitFatal;
      }
      break;
    case DirectoryOpening::kToWrite:
      // An interrupted swap is no refusal here: BeginWritingRun recovers it once the lock is held.
      if (!HoldsDatabase(fs, directory)) return RefuseUnchanged(streams, {directory + " has no file NAME2.DAT"});
      break;
  }
  return 0;
}

std::string InterruptedSwapJournal(FileSystem& fs, const std::string& directory) {
  return FindFileIgnoringCase(fs, directory, kSwapJournalFile);
}

int BeginWritingRun(FileSystem& fs, const std::string& directory, CommandStreams& streams, WritingRun& run) {
  run.pendingStop = streams.pendingStop;
  // A caller's own stop question takes precedence, and `signals` then stays empty. Otherwise the
  // signals are noted before the lock and the recovery, so that a stop asked for during either is
  // not missed.
  if (!run.pendingStop) {
    run.signals.emplace();
    run.pendingStop = [] { return StopSignals::Pending(); };
  }
  std::vector<std::string> refusal;
  if (!LockDatabase(fs, directory, run.lock, refusal)) return RefuseUnchanged(streams, refusal);
  // Only under the lock: without it, the journal of a swap another run is still making could be
  // taken for an interrupted one.
  if (!RecoverDatabase(fs, directory, streams)) return kExitFatal;
  return 0;
}

int BeginDryRun(FileSystem& fs, const std::string& directory, CommandStreams& streams) {
  if (const std::string journal = InterruptedSwapJournal(fs, directory); !journal.empty())
    return RefuseUnchanged(streams,
                           {directory + journal + " shows that a replacement of the database files was interrupted;",
                            "--apply would finish or undo it first, which a dry run does not do"});
  return 0;
}

}  // namespace vorkel
