#pragma once
// The edits of a file made on the loaded name table by the name list editor's own rules,
// in file order, as an editor session making the same edits would make them: the change
// records it would write to the change list, the lines it would add to VORKEL.DCT, and
// the table as it would leave it. Every edit is judged before anything is written; any
// fault refuses the whole file.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/edit_file.h"
#include "database/change_list.h"
#include "names/name_table.h"

namespace vorkel {

struct EditPlan {
  std::vector<ChangeRecord> changes;         // positions, in the order the editor records them
  std::vector<std::string> dictionaryLines;  // spellings without trailing blanks
  std::vector<EditFault> faults;             // in line order
  // What a respelling came to when another word has its spelling: line and both words.
  struct RespellMerge {
    int line;
    std::int64_t word, into;
  };
  std::vector<RespellMerge> respellMerges;
  // What each line came to, in file order: the words as they stood when the line was
  // made (spellings and use counts as the list shows them).
  struct Step {
    enum class Kind {
      kDelete,      // a change record (word, 0)
      kNotUsed,     // a deletion of a word nobody uses: dropped anyway, no change record
      kMerge,       // a change record (word, into), given as a merge or by a respelling
      kRespell,     // a new spelling
      kCaseChange,  // a new letter case alone, kept in VORKEL.DCT
      kUnchanged,   // the spelling the word has already: nothing to do
    };
    int line = 0;
    Kind kind = Kind::kDelete;
    std::int32_t word = 0, into = 0;  // positions; `into` for kMerge
    NameRecord before, intoBefore;
    std::string spelling;  // kRespell, kCaseChange: the new spelling, without trailing blanks
  };
  std::vector<Step> steps;
  int deletions = 0, merges = 0, respellings = 0, notUsed = 0;
};

// Makes the edits on the table (alphabetised and respelled by the dictionary, as the
// editor starts) and answers what they came to. With faults, the table is left in an
// unspecified state and nothing may be written.
EditPlan PlanEdits(NameTable& table, const std::vector<Edit>& edits);

}  // namespace vorkel
