#pragma once
// --undo and the undo record (rebuild/undo_record.h): whether the .OLD and .DAT files are
// the generations the record names, what becomes of VORKEL.DCT, and the lines that tell
// of the files given back or refused.

#include <optional>
#include <string>
#include <vector>

#include "commands/command_steps.h"
#include "commands/database_check.h"
#include "platform/file_system.h"
#include "rebuild/swap.h"
#include "rebuild/undo_record.h"

namespace vorkel {

struct RecordedGenerations {
  UndoRecordRead read;
  // The .OLD files hold what the record says the last swap set aside, and the .DAT files
  // what it put in place.
  bool matches = false;
  std::string mismatch;  // a record was read, but a file is another: which, in words
};

// Judges the record against the .OLD files `previous` and the .DAT files `current` as
// they stand (each read in blocks).
RecordedGenerations MatchUndoRecord(FileSystem& fs, const std::string& directory, const GenerationNames& current,
                                    const GenerationNames& previous);

// VORKEL.DCT as it stands (none when there is none), which the undo's own record keeps.
// False, with `error`, when it is there but cannot be read.
bool ReadDictionaryNow(FileSystem& fs, const std::string& directory, std::optional<std::string>& content,
                       std::string& error);

// Sets the gate of the undo's swap: its own record, the other way round (with
// `dictionaryNow` as VORKEL.DCT before it), and, with a matching record, VORKEL.DCT put
// back as the record keeps it (replaced, or deleted when there was none). Answers whether
// VORKEL.DCT changes.
bool PlanUndoSwap(const RecordedGenerations& recorded, const std::optional<std::string>& dictionaryNow,
                  SwapGate& gate);

// The problems a refusal shows; the rest are counted.
inline constexpr std::size_t kRefusalProblemsShown = 5;

// The refusal of .OLD files with problems that no record vouches for: how many, the
// first of them (at most kRefusalProblemsShown, as FormatFinding words them), and why
// the record does not count.
std::vector<std::string> ProblemRefusal(std::int64_t problems, const std::vector<std::string>& first,
                                        const RecordedGenerations& recorded);

}  // namespace vorkel
