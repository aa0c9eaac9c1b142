#pragma once
// The undo record VORKEL.UND: which generation the .OLD files are. Every swap of the
// database files (a rebuild's, and --undo's own) writes it beside them: what the three
// files it set aside hold (now the .OLD files), what the three it put in place hold (now
// the .DAT files), and what VORKEL.DCT held before the run. --undo gives the .OLD files
// back whatever they hold once they and the .DAT files are the ones it records, and
// puts VORKEL.DCT back as it was.
//
// It is written as VORKEL.UNN (created anew and flushed) before the swap's journal,
// which names it, and renamed over VORKEL.UND once every file set is replaced, as the new
// dictionary is (swap.h); so a power cut leaves the record of the generation the
// database files are of, or, where the rename could not be made, none that matches
// them. Its text (lines ended by CR LF):
//
//   VORKEL undo record
//   NAME2.OLD 1500 1480 0a1b2c3d4e5f6789    set aside: size, bytes covered, checksum
//   INDIV2.OLD ...
//   MARR2.OLD ...
//   NAME2.DAT 1460 1460 9f0c2a77d1e3b4c5    put in place
//   INDIV2.DAT ...
//   MARR2.DAT ...
//   VORKEL.DCT 27 0123456789abcdef          or "VORKEL.DCT none": there was none
//   end
//
// followed by VORKEL.DCT's bytes of before (as many as its line says; its checksum
// covers them). The dictionary is kept whole in the record: it holds one line per
// change of letter case a user made, small beside the database, and one file is one
// rename in the swap. The names are labels in upper case whatever the case of the
// files; a set-aside file's checksum may cover only the header and the entries it
// counts, as the load read them (swap_journal.h).

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "rebuild/content_record.h"

namespace vorkel {

struct UndoRecord {
  std::array<ContentRecord, 3> setAside;  // what NAME2.OLD, INDIV2.OLD and MARR2.OLD hold
  std::array<ContentRecord, 3> inPlace;   // what NAME2.DAT, INDIV2.DAT and MARR2.DAT hold
  std::optional<std::string> dictionary;  // VORKEL.DCT before the run; none when there was none
  bool operator==(const UndoRecord&) const = default;
};

std::string UndoRecordText(const UndoRecord& record);

// The record the text holds, or nullopt when it is not exactly a record as
// UndoRecordText writes one (cut short, changed, or any other text).
std::optional<UndoRecord> ParseUndoRecord(std::string_view text);

// Why an undo record that stands in the directory cannot be used.
enum class UndoRecordProblem {
  kNone,
  kSymbolicLink,  // it is a symbolic link
  kHardLink,      // it is a file with other names (a hard link)
  kUnreadable,    // it cannot be read: `reason`
  kNotWhole,      // it is not a whole undo record
};

struct UndoRecordRead {
  std::string name;                  // as it stands in the directory; empty when there is none
  std::optional<UndoRecord> record;  // set when it could be read and is a whole record
  UndoRecordProblem problem = UndoRecordProblem::kNone;  // otherwise, with a name: why not
  std::string reason;                // kUnreadable: the file system's reason
};

// Finds VORKEL.UND in any case of letters and reads it, only as a file of its own (a
// symbolic link or a file with other names is not the program's record).
UndoRecordRead ReadUndoRecord(FileSystem& fs, const std::string& databaseDirectory);

}  // namespace vorkel
