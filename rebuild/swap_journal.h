#pragma once
// The plan of a swap of the three database file families and its journal, VORKEL.SWP.
//
// The journal is written and flushed to disk before the first rename and deleted after
// the last step; while it exists, a swap is under way or was interrupted. It names the
// files of the swap as they stand in the directory (their case follows the database's
// own files). It records no step: every step is one rename followed by a flush of the
// directory, and no rename replaces an existing file, so the step a family has reached
// is told by which of its files exist (see swap_steps.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/file_names.h"
#include "platform/file_system.h"

namespace vorkel {

// The names, within the database directory, of the files of one family.
struct FamilyNames {
  std::string datName;    // NAME2.DAT: the database file
  std::string newName;    // NAME2.NEW: its replacement
  std::string oldName;    // NAME2.OLD: where the database file is kept once replaced
  std::string stashName;  // NAME2.PRV: the NAME2.OLD of an earlier run, kept here until
                          // the swap is complete so that an undo can put it back
};

// The names a swap keeps an earlier X.OLD under, X.PRV first: the first that is free.
inline constexpr std::array<const char*, 10> kStashExtensions{"PRV", "PR1", "PR2", "PR3", "PR4",
                                                              "PR5", "PR6", "PR7", "PR8", "PR9"};

struct SwapPlan {
  std::array<FamilyNames, 3> families;
};

// The journal's path in the database directory: an existing VORKEL.SWP in any case, or
// the name in the case of the database's files.
std::string JournalPath(FileSystem& fs, const std::string& databaseDirectory);

// The names of a swap about to start: each family's .DAT and .NEW must exist; the .OLD
// name follows the database's case; the stash is the first of X.PRV, X.PR1 to X.PR9
// that does not exist, so that no file of the user's is ever overwritten. On failure
// answers nullopt and sets `error` to one line.
std::optional<SwapPlan> PlanSwap(FileSystem& fs, const std::string& databaseDirectory, std::string& error);

// The journal's text (lines ended by CR LF): a title line, one line per family with
// its four names, and an end line that shows the journal was written completely.
std::string JournalText(const SwapPlan& plan);

// The plan a journal records, or nullopt when the text is not a complete journal
// (a journal cut short while it was written, or any other text). Names that do not
// belong to their family are refused, so a damaged journal cannot name other files.
std::optional<SwapPlan> ParseJournal(std::string_view text);

// Whether the text is a journal cut short while it was written: the start of a journal
// as JournalText writes it (for any names of the files), the empty text included, but not
// all of it.
bool IsCutJournal(std::string_view text);

}  // namespace vorkel
