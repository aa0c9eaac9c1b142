#pragma once
// The files of the three database file sets as they stand in the directory, and what
// they tell without a journal: whether NAME2.DAT, INDIV2.DAT and MARR2.DAT are a whole
// generation of the database.
//
// A swap renames NAME2, then INDIV2, then MARR2 (each X.DAT to X.OLD, then X.NEW to
// X.DAT, the earlier X.OLD set aside first), and its undo goes back in the other order.
// So a swap stopped halfway, or an undo of one, leaves the file sets before some point
// replaced (X.DAT the new file, X.NEW gone, X.OLD the file it replaced) and the ones
// after it still waiting (X.DAT and X.NEW); a file set between two steps has no X.DAT.
// With every X.DAT present and whole, only that pattern can mix two generations.

#include <array>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {

struct FileSetSurvey {
  const char* stem;           // NAME2, INDIV2, MARR2
  std::string dat, fresh, old;  // the X.DAT, X.NEW and X.OLD files found, empty when missing
  std::vector<std::string> stashes;  // X.PRV and X.PR1 to X.PR9 found
  bool headerWhole = false;   // X.DAT's header judged as the load judges it
  std::string readError;      // why X.DAT could not be read to judge it, if so
};

enum class SurveyVerdict {
  kWhole,             // every X.DAT present and whole, no X.NEW a swap would still need
  kDatabaseNotWhole,  // an X.DAT missing, or its header not whole
  kUnreadable,        // every X.DAT present, but one could not be read to judge it
  kMaybeHalfSwap,     // the first `replacedFileSets` file sets look replaced, the rest
                      // still have their X.NEW: a swap may have stopped between them
};

struct DirectorySurvey {
  std::array<FileSetSurvey, 3> fileSets;
  SurveyVerdict verdict = SurveyVerdict::kDatabaseNotWhole;
  std::size_t replacedFileSets = 0;  // for kMaybeHalfSwap: 1 or 2
};

DirectorySurvey SurveyFileSets(FileSystem& fs, const std::string& databaseDirectory);

// One line per file set naming each of its files and what it holds, e.g.
// "NAME2.DAT present, header whole; NAME2.NEW missing; NAME2.OLD present", and a line
// for the set-aside earlier .OLD files when there are any.
std::vector<std::string> DescribeSurvey(const DirectorySurvey& survey);

}  // namespace vorkel
