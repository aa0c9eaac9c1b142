#pragma once
// The soundness of a database, judged from the bytes of its three files alone.
//
// Problems are what makes a database unsafe to use or to rebuild: a header count that
// does not match its file, partial records, links of NAME2.DAT out of range, a tree that
// does not reach every word exactly once from name 1 (cycles, orphans, shared children),
// no root word at name 1, and name numbers past the last word in records without the D
// mark. Notes are worth knowing but harm nothing: words nobody uses, spellings given
// twice, words that differ only in letter case, a tree whose order is not the one a
// rebuild writes, and records after the ones the header counts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/file_names.h"

namespace vorkel {

// The three files, each under the name it is reported by (as it stands in the directory,
// or NAME2.OLD and so on when an earlier generation is judged).
struct DatabaseBytes {
  std::string nameFile = kNameDatFile;
  std::string individualFile = kIndividualDatFile;
  std::string marriageFile = kMarriageDatFile;
  std::string names;
  std::string individuals;
  std::string marriages;
};

// One finding: the file, the record (1 is the header record; 0 when the finding is about
// the file as a whole) and what was found.
struct CheckFinding {
  std::string file;
  std::int64_t record = 0;
  std::string text;
  bool operator==(const CheckFinding&) const = default;
};

struct CheckReport {
  std::vector<CheckFinding> problems;
  std::vector<CheckFinding> notes;
  // The entries each header counts (0 where it counts none or is not a number).
  std::int64_t names = 0;
  std::int64_t individuals = 0;
  std::int64_t marriages = 0;
};

CheckReport CheckDatabase(const DatabaseBytes& database);

// A finding as one line of the report, e.g.
//   problem: NAME2.DAT record 18 (name 17): the left link 612 points past the last name, 480
// `kind` is "problem" or "note"; the entry's own number follows the record number.
std::string FormatFinding(std::string_view kind, const CheckFinding& finding);

// The last line of the report: what was checked and how many problems and notes.
std::string FormatSummary(const CheckReport& report, const DatabaseBytes& database);

}  // namespace vorkel
