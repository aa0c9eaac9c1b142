#pragma once
// The opening of a command's database directory, the same for every command: a
// directory that does not exist, a replacement of the database files left interrupted,
// the lock and the recovery, each refused in one wording here.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/commands.h"
#include "platform/file_system.h"
#include "platform/stop_signals.h"

namespace vorkel {

// How a command opens its directory before it runs. Every command needs the directory
// to exist: otherwise one line on standard error and status 2, as the database files
// cannot even be looked for.
enum class DirectoryOpening {
  // As it stands: a replacement of the files left interrupted is the command's to report.
  kAsItStands,
  // Settled: refused while a replacement of the files is left interrupted, since the
  // files may then be of two generations.
  kSettled,
  // To be written: the directory must hold NAME2.DAT (or the journal of its interrupted
  // replacement). The command locks it with BeginWritingRun once it is ready to write.
  kToWrite,
};

// Opens `directory` (ending in "/") as `opening` says: 0 when the command may run, else
// the exit status it ends with, the reason said on standard error.
int OpenDirectory(FileSystem& fs, const std::string& directory, DirectoryOpening opening, CommandStreams& streams);

// The journal VORKEL.SWP of a swap of the database files that was interrupted, as it
// stands in the directory, or empty.
std::string InterruptedSwapJournal(FileSystem& fs, const std::string& directory);

// What a command that writes the database holds for its run: the stop signals noted
// (unless the caller asks for stops itself), the question "is a stop pending", and the
// directory's lock.
struct WritingRun {
  std::optional<StopSignals> signals;
  std::function<int()> pendingStop;
  std::unique_ptr<FileLock> lock;
};

// Starts a writing command on `directory`: notes the stop signals, locks the directory
// as the screens' run locks it (VORKEL.LCK, one run per database) and finishes or undoes
// a swap of the database files that an earlier run left half done. Answers 0 when the
// command may go on, else the exit status it ends with (the reasons already said on
// standard error).
int BeginWritingRun(FileSystem& fs, const std::string& directory, CommandStreams& streams, WritingRun& run);

// Answers 0 when a dry run may read the directory, else the exit status it ends with: a
// directory where a replacement of the database files was interrupted is refused, as
// the command for real would first finish or undo that replacement, which writes.
int BeginDryRun(FileSystem& fs, const std::string& directory, CommandStreams& streams);

}  // namespace vorkel
