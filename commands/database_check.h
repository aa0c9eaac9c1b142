#pragma once
// The soundness of a database, judged from its three files alone.
//
// Problems are what makes a database unsafe to use or to rebuild: a header count that
// does not match its file or that the load refuses, partial records, links of NAME2.DAT
// out of range, a tree that does not reach every word exactly once from name 1 (cycles,
// orphans, shared children), no root word at name 1, and name numbers past the last
// word in records without the D mark. Notes are worth knowing but harm nothing: words
// nobody uses, spellings given twice, words that differ only in letter case, a tree
// whose order is not the one a rebuild writes, and records after the ones the header
// counts.
//
// The files are read as the load reads them: each header judged against its file
// first, then the counted entries of NAME2.DAT (at most 65,535 of 21 bytes) held whole
// and those of INDIV2.DAT and MARR2.DAT read in blocks, so that memory stays the same
// whatever their size. Findings are handed on as they are found, never gathered.
//
//   DatabaseCheck check(fs, directory, names);
//   if (!check.Open(error)) ...          // nothing found yet
//   if (!check.Run(output, error)) ...   // the findings handed on so far stand

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "database/file_names.h"
#include "platform/file_system.h"

namespace vorkel {

// The names, as they stand in the directory, of the three files of one generation; the
// findings name the files so (NAME2.OLD and so on when an earlier generation is judged).
struct GenerationNames {
  std::string names = kNameDatFile;
  std::string individuals = kIndividualDatFile;
  std::string marriages = kMarriageDatFile;
};

// One finding: the file, the record (1 is the header record; 0 when the finding is about
// the file as a whole) and what was found.
struct CheckFinding {
  std::string file;
  std::int64_t record = 0;
  std::string text;
  bool operator==(const CheckFinding&) const = default;
};

// Where the findings go, in the report's order: every problem first, by file (the
// names, the individuals, the marriages) and by record within each, then every note.
// Either may be left unset: its findings are only counted.
struct CheckOutput {
  std::function<void(const CheckFinding&)> problem;
  std::function<void(const CheckFinding&)> note;
};

struct CheckReport {
  std::int64_t problems = 0;
  std::int64_t notes = 0;
  // The entries each header counts (0 where it counts none or is not a number).
  std::int64_t names = 0;
  std::int64_t individuals = 0;
  std::int64_t marriages = 0;
};

class DatabaseCheck {
 public:
  // The files `names` in `directory` (ending in "/").
  DatabaseCheck(FileSystem& fs, std::string directory, GenerationNames names);

  // Reads the header and the size of each file. Answers false, with `error` naming the
  // file and the reason ("cannot read PATH: REASON"), when one cannot be read.
  bool Open(std::string& error);

  // After Open: checks the files, handing each finding to `output` as it is found.
  // Answers false, with `error` as Open sets it, when a file cannot be read through
  // what is checked (or became shorter meanwhile); the findings handed on stand.
  bool Run(const CheckOutput& output, std::string& error);

  const CheckReport& Report() const { return report_; }
  const GenerationNames& Names() const { return names_; }

 private:
  struct OpenedFile {
    std::string path;
    std::string header;  // the first 21 bytes
    std::uint64_t size = 0;
  };

  FileSystem& fs_;
  std::string directory_;
  GenerationNames names_;
  std::array<OpenedFile, 3> files_;
  CheckReport report_;
};

// A finding as one line of the report, e.g.
//   problem: NAME2.DAT record 18 (name 17): the left link 612 points past the last name, 480
// `kind` is "problem" or "note"; the entry's own number follows the record number.
std::string FormatFinding(std::string_view kind, const CheckFinding& finding);

// The last line of the report: what was checked and how many problems and notes.
std::string FormatSummary(const CheckReport& report, const GenerationNames& names);

}  // namespace vorkel
