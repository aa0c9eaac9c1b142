#pragma once
// A journal VORKEL.SWP that cannot be taken as the record of an interrupted swap: it
// cannot be read, is not a file of its own, does not read as a journal, names files
// that do not stand as one swap leaves them, or records contents that none of them
// holds. Anyone who can write the directory can leave such a file, so it decides
// nothing: the files present do.
//
// When NAME2.DAT, INDIV2.DAT and MARR2.DAT are a whole generation (directory_survey.h),
// the journal is renamed to VORKEL.BAD (in the case of the database's files; one an
// earlier run set aside there is replaced) and nothing else is touched. Otherwise
// nothing is touched at all, and the lines name every file and what it holds.

#include <string>

#include "platform/file_system.h"
#include "rebuild/swap_recovery.h"

namespace vorkel {

// `journalName` is the journal's name in the directory; `problem` (with `reason`, the
// file system's, where it has one) why it cannot be used. Answers kJournalSetAside or
// kFailed, the result naming the journal and its problem.
RecoveryResult RecoverBesideDamagedJournal(FileSystem& fs, const std::string& databaseDirectory,
                                           const std::string& journalName, JournalProblem problem,
                                           const std::string& reason = {});

}  // namespace vorkel
