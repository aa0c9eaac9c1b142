#pragma once
// The steps of a swap, shared by the swap itself and by the recovery of an interrupted
// one. Each file set (NAME2, then INDIV2, then MARR2) goes through three renames, each
// followed by a flush of the directory so that the steps reach the disk in order:
//
//   1. X.OLD -> X.PRV   (only when an X.OLD of an earlier run exists)
//   2. X.DAT -> X.OLD
//   3. X.NEW -> X.DAT
//
// No rename replaces an existing file, so nothing is lost on the way, and the files
// that exist tell how far a file set got. Only when every file set has reached step 3 are
// the X.PRV files deleted: until then every step can be undone.

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "rebuild/swap_failure.h"
#include "rebuild/swap_journal.h"

namespace vorkel {

enum class FileSetState {
  kUntouched,    // X.DAT and X.NEW, no X.PRV
  kOldSetAside,  // step 1 done: X.DAT, X.NEW and X.PRV, no X.OLD
  kRetired,      // step 2 done: X.OLD and X.NEW, no X.DAT
  kReplaced,     // step 3 done: X.DAT (the new one) and X.OLD, no X.NEW
  kUnknown,      // any other combination: not a state a swap passes through
};

// The state of one file set, from the files that exist in the database directory.
FileSetState StateOf(FileSystem& fs, const std::string& databaseDirectory, const FileSetNames& names);

// Takes one file set from its present state to kReplaced. Stops at the first failing
// rename or flush, answering false with `failure` set.
bool AdvanceFileSet(FileSystem& fs, const std::string& databaseDirectory, const FileSetNames& names,
                   SwapFailure& failure);

// Undoes the steps of every file set, MARR2 first, back to kUntouched with the earlier
// X.OLD under its own name again. Stops at the first failure, answering false with
// `failure` set.
bool UndoSwap(FileSystem& fs, const std::string& databaseDirectory, const SwapPlan& plan, SwapFailure& failure);

// After every file set is replaced: renames the new dictionary over VORKEL.DCT when the
// plan replaces it and it is still there (deletes VORKEL.DCT when the plan removes it),
// renames the new undo record over VORKEL.UND in the same way, deletes the X.PRV files,
// flushes the directory, deletes the journal and flushes again. Stops at the first
// failure, answering false with `failure` set; the journal then stays, so the next
// start finishes the tidying. An undo record that cannot be renamed is deleted instead,
// with a note (kUndoRecordUnreplaced) in `notes`: it never holds the swap back.
bool FinishSwap(FileSystem& fs, const std::string& databaseDirectory, const SwapPlan& plan,
                const std::string& journalPath, SwapFailure& failure, std::vector<SwapFailure>* notes = nullptr);

// After a swap was undone, or stopped before its first rename: deletes the X.NEW files
// `newNames` (names in the directory), the interrupted run's own new files, which
// nothing needs any more. Answers lines saying which were deleted and naming each that
// could not be, with the reason; one that stays is no failure, as the database does not
// depend on it.
std::vector<std::string> RemoveUnneededNewFiles(FileSystem& fs, const std::string& databaseDirectory,
                                                const std::vector<std::string>& newNames);

// Lines telling where each file set's files stand, for a user who has to act on them.
std::vector<std::string> DescribeSwapState(FileSystem& fs, const std::string& databaseDirectory,
                                           const SwapPlan& plan);

}  // namespace vorkel
