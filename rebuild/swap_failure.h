#pragma once
// How a step of the swap fails, as a value: the swap itself, the check of the new files
// before it, the steps a recovery shares with it, and the notes of what failed without
// holding anything back. The front ends put it in their own words, as they do a
// failure of the rebuild before the swap (rebuild_failure.h).

#include <string>
#include <utility>

namespace vorkel {

enum class SwapFailureKind {
  kNone,
  kJournalPresent,        // the directory holds VORKEL.SWP of an interrupted earlier swap
  kFileMissing,           // `file` is not in the database directory
  kNoStashName,           // `file` (a stem) has its .PRV and .PR1 to .PR9 names all taken
  kNewFileUnreadable,     // the new file `file` cannot be read back for its check: `reason`
  kNewFileUnsound,        // the new file `file` failed its check: `reason`, the check's finding
  kCopyUnreadable,        // the copy `file` (a path) cannot be read back: `reason`
  kCopyNotAsWritten,      // the copy `file` (a path) does not read back as written
  kFileUnflushed,         // `file` cannot be flushed to disk: `reason`
  kUnreadableForJournal,  // `file` cannot be read for the journal: `reason`
  kDictionaryUnwritable,  // the new dictionary `file` cannot be written to disk: `reason`
  kDirectoryUnflushed,    // the database directory cannot be flushed to disk: `reason`
  kJournalUnwritable,     // the journal VORKEL.SWP cannot be written to disk: `reason`
  kJournalUndeletable,    // the journal VORKEL.SWP cannot be deleted: `reason`
  kRenameFailed,          // `file` cannot be renamed to `other`: `reason`
  kUnflushedAfterRename,  // the directory cannot be flushed after renaming `file` to `other`
  kUnflushedAfterTidying, // ... after the tidying (`dictionary`, `undoRecord`: what it replaced)
  kUnflushedAfterJournal, // ... after deleting the swap journal
  kDeleteFailed,          // `file` cannot be deleted: `reason`
  kStateUnknown,          // the files of `file` are not in a state the swap passes through
  // Notes: what failed without holding the swap back.
  kUndoRecordUnwritable,  // the undo record `file` cannot be written: `reason`
  kUndoRecordUnreplaced,  // the undo record `file` cannot be put in place: `reason`
  kUndoRecordNotAsRecorded,  // the recovered run's undo record `file` held other bytes; deleted
  kJournalLeft,           // VORKEL.SWP could not be deleted after the swap was given up
  kSetAsideUnflushed,     // the directory cannot be flushed after the journal `file` was set
                          // aside: `reason`
};

struct SwapFailure {
  SwapFailure() = default;
  explicit SwapFailure(SwapFailureKind kind, std::string file = {}, std::string other = {}, std::string reason = {})
      : kind(kind), file(std::move(file)), other(std::move(other)), reason(std::move(reason)) {}

  SwapFailureKind kind = SwapFailureKind::kNone;
  std::string file;    // as it stands in the directory, unless said otherwise
  std::string other;   // kRenameFailed, kUnflushedAfterRename: the name it was to take
  std::string reason;  // the file system's reason (or the check's finding)
  bool dictionary = false;  // kUnflushedAfterTidying: the tidying replaced the dictionary
  bool undoRecord = false;  // kUnflushedAfterTidying: the tidying replaced the undo record

  bool Failed() const { return kind != SwapFailureKind::kNone; }
  bool operator==(const SwapFailure&) const = default;
};

}  // namespace vorkel
