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

// `journalName` is the journal's name in the directory; `problem` ends the sentence
// "The directory holds VORKEL.SWP, ..., but it " (e.g. "does not read as a journal.").
// Answers kJournalSetAside or kFailed.
RecoveryResult RecoverBesideDamagedJournal(FileSystem& fs, const std::string& databaseDirectory,
                                           const std::string& journalName, const std::string& problem);

}  // namespace vorkel
