#pragma once
// Replaces NAME2.DAT, INDIV2.DAT and MARR2.DAT by NAME2.NEW, INDIV2.NEW and MARR2.NEW,
// keeping the replaced files as NAME2.OLD, INDIV2.OLD and MARR2.OLD: all three or none.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "rebuild/content_record.h"
#include "rebuild/swap_failure.h"

namespace vorkel {

enum class SwapOutcome {
  kReplaced,                // the new files are the database; the previous ones are the .OLD files
  kReplacedWithLeftovers,   // replaced, but the tidying failed (`failure` says where); the next
                            // start on the directory finishes it
  kUnchanged,               // stopped before the first rename, or every step was undone: the .DAT
                            // and .OLD files are as they were before the run
  kStopped,                 // a stop was asked for before the first rename (signal says which):
                            // nothing was renamed, the .DAT and .OLD files are as they were
  kMixed,                   // stopped, and the undo failed too: `state` says where every file
                            // stands; the journal stays for the next start
};

struct SwapResult {
  SwapOutcome outcome = SwapOutcome::kUnchanged;
  // kUnchanged (unless refused), kMixed, kReplacedWithLeftovers: the step that failed
  // (with kUnchanged, `undone` tells whether renames had been made and were undone).
  SwapFailure failure;
  bool undone = false;
  SwapFailure undoFailure;         // kMixed: the step of the undo that failed too
  std::vector<std::string> state;  // kMixed: where every file set's files stand
  // What failed without holding anything back, to be told after the rest: an undo
  // record that could not be written or put in place, a journal left behind.
  std::vector<SwapFailure> notes;
  int signal = 0;  // kStopped: the signal of the stop
  bool refused = false;  // kUnchanged: the gate's refusal held the swap back
};

// What the swap asks the caller before it commits, any of which holds it back.
struct SwapGate {
  // Reads the .NEW files back from disk and checks them, answering false with the
  // failure when one fails, and setting `fresh` to what each holds (NAME2, INDIV2,
  // MARR2), for the journal. When not set, VerifyNewFiles: the checks of the files a
  // rebuild writes.
  std::function<bool(SwapFailure& failure, std::array<ContentRecord, 3>& fresh)> verify;
  // Asked once the new files are verified: true when the database files must not be
  // replaced (they are no longer the files the new ones were made from). The caller
  // keeps its own account of why.
  std::function<bool()> refusal;
  // Asked once the journal is on disk, just before the first rename: the signal of a
  // stop asked for meanwhile, or 0. Past this point the swap runs to its end.
  std::function<int()> pendingStop;
  // What NAME2.DAT, INDIV2.DAT and MARR2.DAT hold (in that order) as the caller read
  // them, for the journal: a rebuild knows from its load, and its refusal has found them
  // still to be those files. When not set, the swap reads them.
  std::optional<std::array<ContentRecord, 3>> replaced;
  // VORKEL.DCT's new content, to replace it within the swap: none leaves it alone...
  std::optional<std::string> dictionary;
  // ... unless this is set: then VORKEL.DCT is deleted within the swap (--undo giving
  // back a database that had none).
  bool removeDictionary = false;
  // Whether the swap writes the undo record VORKEL.UND (undo_record.h), with
  // `dictionaryBefore` as what VORKEL.DCT held before the run (none when there was no
  // such file). Every rebuild and every undo sets it.
  bool recordUndo = false;
  std::optional<std::string> dictionaryBefore;
};

// Swaps the three file sets of database files. First reads the three .NEW files back to
// verify them (the gate's verify, or VerifyNewFiles) and flushes them to disk; a failure
// there changes nothing, and so does a refusal by the gate. Then records what the .NEW
// files and the .DAT files hold (from the verifying read and the gate's `replaced`;
// read here for what they do not give), writes the gate's dictionary as VORKEL.DCN and
// the undo record as VORKEL.UNN (each created anew and flushed), flushes the directory
// (the entries of the new files), writes the journal VORKEL.SWP and flushes it and the
// directory again, asks the gate for a pending stop (which deletes the journal,
// VORKEL.DCN and VORKEL.UNN again and answers kStopped), and takes NAME2, INDIV2 and
// MARR2 in turn through their renames, flushing the directory after each. A failing
// rename or flush stops the swap and undoes the steps already taken, VORKEL.DCN and
// VORKEL.UNN deleted. Only once every file set is replaced are VORKEL.DCN and VORKEL.UNN
// renamed over VORKEL.DCT and VORKEL.UND (or VORKEL.DCT deleted), and the .OLD files of
// an earlier run (set aside under .PRV during the swap) and the journal deleted. The
// final state is the new .DAT files (and dictionary, and undo record), the previous ones
// as .OLD, and no .NEW file. An undo record that cannot be written or put in place
// holds nothing back: the swap goes on without it (a record of an earlier swap deleted,
// so that none describes files it did not set aside), and a note of the result says so.
SwapResult SwapDatabaseFiles(FileSystem& fs, const std::string& databaseDirectory, const SwapGate& gate = {});

}  // namespace vorkel
