#pragma once
// The files of an interrupted swap judged by what they hold, against the sizes and
// checksums its journal records (journals of the second form, swap_journal.h). A file set
// is at a step of the swap only when its names stand as that step leaves them and each
// file the step relies on holds what the journal says it held: X.DAT the file of before
// (or, once replaced, the new file), X.NEW the new file, X.OLD the file of before. So a
// name that a power cut lost, or a file put in another's place, is seen for what it is
// rather than taken for a step.

#include <array>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "rebuild/swap_journal.h"
#include "rebuild/swap_steps.h"

namespace vorkel {

// What one file holds.
enum class Held {
  kMissing,
  kNew,         // the new file the run wrote
  kBefore,      // the file of before the swap (the .DAT file it replaces)
  kBoth,        // the new file, whose bytes are those of the file of before too
  kOther,       // other bytes
  kUnreadable,  // it could not be read (`readError`)
};

struct HeldFile {
  std::string name;  // as it stands in the directory (or as the journal names it)
  Held held = Held::kMissing;
  std::string readError;
};

struct FileSetHolding {
  HeldFile dat, fresh, old;
  std::string stashName;  // where the swap keeps an earlier .OLD file
  bool stash = false;     // a file stands under that name
};

struct SwapHolding {
  std::array<FileSetHolding, 3> fileSets;
  bool dictionary = false;  // the plan replaces VORKEL.DCT (not: removes it): the two below are judged
  HeldFile newDictionary;   // VORKEL.DCN against the new dictionary's record
  HeldFile dictionaryFile;  // VORKEL.DCT against it too (kNew once it is installed)
};

// Reads the files the plan names (its contents must be set) and judges each.
SwapHolding JudgeSwapFiles(FileSystem& fs, const std::string& databaseDirectory, const SwapPlan& plan);

// The step a file set has reached when its files hold what that step leaves, otherwise
// kUnknown.
FileSetState StateByContent(const FileSetHolding& fileSet);

// Whether the dictionary stands as the swap leaves it, the file sets having reached
// `states`: VORKEL.DCN holding the new dictionary until every file set is replaced, then
// that or VORKEL.DCN gone and VORKEL.DCT holding it. True when the plan replaces none.
bool DictionaryFits(const SwapHolding& holding, const std::vector<FileSetState>& states);

// Whether no file the plan names holds anything the journal records (none read failed):
// the journal is not the record of a swap of these files.
bool HoldsNothingRecorded(const SwapHolding& holding);

// One line per file set, and one for the dictionary, naming each file and what it holds,
// e.g. "NAME2.DAT: the file of before; NAME2.NEW: missing; NAME2.OLD: other bytes".
std::vector<std::string> DescribeHolding(const SwapHolding& holding);

}  // namespace vorkel
