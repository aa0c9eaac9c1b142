#pragma once
// The plan of a swap of the three database file file sets and its journal, VORKEL.SWP.
//
// The journal is written and flushed to disk before the first rename and deleted after
// the last step; while it exists, a swap is under way or was interrupted. It names the
// files of the swap as they stand in the directory (their case follows the database's
// own files), and records what each .NEW file holds and what the .DAT file it replaces
// holds (size and checksum), so that a recovery tells the new files from the ones they
// replace by their bytes, whatever names survived; and, when VORKEL.DCT is replaced with
// the database files, its new file and what that holds (or that it is removed), and
// likewise for the undo record (undo_record.h). It records no step: every step
// is one rename followed by a flush of the directory, and no rename of a database file
// replaces an existing file, so the step a file set has reached is told by which of its
// files exist, checked against what they hold (see swap_steps.h).
//
// Journals of the first form, written by earlier versions, name the files only; their
// file sets are judged by the names alone, as those versions judged them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/file_names.h"
#include "platform/file_system.h"
#include "rebuild/content_record.h"
#include "rebuild/swap_failure.h"

namespace vorkel {

// The names, within the database directory, of the files of one file set.
struct FileSetNames {
  std::string datName;    // NAME2.DAT: the database file
  std::string newName;    // NAME2.NEW: its replacement
  std::string oldName;    // NAME2.OLD: where the database file is kept once replaced
  std::string stashName;  // NAME2.PRV: the NAME2.OLD of an earlier run, kept here until
                          // the swap is complete so that an undo can put it back
};

// The names a swap keeps an earlier X.OLD under, X.PRV first: the first that is free.
inline constexpr std::array<const char*, 10> kStashExtensions{"PRV", "PR1", "PR2", "PR3", "PR4",
                                                              "PR5", "PR6", "PR7", "PR8", "PR9"};

// What the files of one file set hold before the first rename.
struct FileSetContents {
  ContentRecord fresh;     // X.NEW, the run's new file
  ContentRecord replaced;  // X.DAT, the file it replaces (the checksum may cover only the
                           // header and the entries it counts, as the load read them)
};

// A file of the program's beside the database replaced with it (VORKEL.DCT, the undo
// record VORKEL.UND): its new content stands under its own name until every file set is
// replaced, and is then renamed over it. A plan that `removes` VORKEL.DCT deletes it
// instead, once every file set is replaced (--undo giving back a database that had none);
// it has no new file.
struct CompanionPlan {
  std::string newName;  // VORKEL.DCN, VORKEL.UNN; empty when it removes
  std::string datName;  // VORKEL.DCT, VORKEL.UND (it need not exist)
  ContentRecord fresh;  // what the new file holds
  bool removes = false;
};
using DictionaryPlan = CompanionPlan;

struct SwapPlan {
  std::array<FileSetNames, 3> fileSets;
  // What the files hold (the journal's second form); none in a journal of the first.
  std::optional<std::array<FileSetContents, 3>> contents;
  // Only with `contents`: VORKEL.DCT replaced or removed, and the undo record written.
  std::optional<DictionaryPlan> dictionary;
  std::optional<CompanionPlan> undoRecord;
};

// The journal's path in the database directory: an existing VORKEL.SWP in any case, or
// the name in the case of the database's files.
std::string JournalPath(FileSystem& fs, const std::string& databaseDirectory);

// The names of a swap about to start: each file set's .DAT and .NEW must exist; the .OLD
// name follows the database's case; the stash is the first of X.PRV, X.PR1 to X.PR9
// that does not exist, so that no file of the user's is ever overwritten. On failure
// answers nullopt and sets `failure` (kFileMissing, or kNoStashName with the stem).
std::optional<SwapPlan> PlanSwap(FileSystem& fs, const std::string& databaseDirectory, SwapFailure& failure);

// The journal's text (lines ended by CR LF). With the plan's contents, the second form:
//
//   VORKEL file swap 2
//   NAME2.DAT NAME2.NEW NAME2.OLD NAME2.PRV    the file set's four names
//   new 1460 9f0c2a77d1e3b4c5                  NAME2.NEW: size, checksum (16 hex digits)
//   old 1500 1480 0a1b2c3d4e5f6789             NAME2.DAT: size, bytes covered, checksum
//   ... the same three lines for INDIV2 and MARR2 ...
//   dictionary VORKEL.DCN VORKEL.DCT 27 0123456789abcdef   (only when VORKEL.DCT is replaced)
//   remove VORKEL.DCT                          (instead, when it is removed)
//   undo VORKEL.UNN VORKEL.UND 412 0123456789abcdef        (only with an undo record)
//   end
//
// Without them, the first form: the title "VORKEL file swap", the three lines of names,
// and the end line. The end line shows the journal was written completely.
std::string JournalText(const SwapPlan& plan);

// The plan a journal of either form records, or nullopt when the text is not a
// complete journal (a journal cut short while it was written, or any other text).
// Names that do not belong to their file set are refused, so a damaged journal cannot
// name other files.
std::optional<SwapPlan> ParseJournal(std::string_view text);

// Whether the text is a journal cut short while it was written: the start of a journal
// of either form as JournalText writes it (for any names of the files and any figures),
// the empty text included, but not all of it.
bool IsCutJournal(std::string_view text);

}  // namespace vorkel
