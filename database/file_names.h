#pragma once
// The names of the files in a database directory, as the program names them: in upper
// case (they are found whatever the case they stand in, and the files the program makes
// follow the case of NAME2.DAT).

#include <array>

namespace vorkel {

// The stems of the three database files. Each stem names a file set: X.DAT (the
// database file), X.NEW (its replacement, written by a rebuild) and X.OLD (the database
// file before the last swap).
inline constexpr char kNameStem[] = "NAME2";
inline constexpr char kIndividualStem[] = "INDIV2";
inline constexpr char kMarriageStem[] = "MARR2";
// The stems in the order the swap replaces their file sets.
inline constexpr std::array<const char*, 3> kDatabaseFileStems{kNameStem, kIndividualStem, kMarriageStem};

inline constexpr char kDatExtension[] = ".DAT";
inline constexpr char kNewExtension[] = ".NEW";
inline constexpr char kOldExtension[] = ".OLD";

inline constexpr char kNameDatFile[] = "NAME2.DAT";
inline constexpr char kIndividualDatFile[] = "INDIV2.DAT";
inline constexpr char kMarriageDatFile[] = "MARR2.DAT";
inline constexpr char kNameNewFile[] = "NAME2.NEW";
inline constexpr char kIndividualNewFile[] = "INDIV2.NEW";
inline constexpr char kMarriageNewFile[] = "MARR2.NEW";

// The program's own files beside them.
inline constexpr char kDictionaryFile[] = "VORKEL.DCT";   // the preferred spellings, kept between runs
inline constexpr char kNewDictionaryFile[] = "VORKEL.DCN";  // its new content, replacing it with a swap
inline constexpr char kChangeListFile[] = "CHANGES.LST";  // the deletions and merges of a run
inline constexpr char kSwapJournalFile[] = "VORKEL.SWP";  // the journal of a swap under way
inline constexpr char kSetAsideJournalFile[] = "VORKEL.BAD";  // a damaged or foreign journal, set aside
inline constexpr char kLockFile[] = "VORKEL.LCK";         // held while a run works on the database
inline constexpr char kUndoRecordFile[] = "VORKEL.UND";   // which generation the .OLD files are
inline constexpr char kNewUndoRecordFile[] = "VORKEL.UNN";  // its new content, replacing it with a swap

}  // namespace vorkel
