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
  int deletions = 0, merges = 0, respellings = 0, notUsed = 0;
};

// Makes the edits on the table (alphabetised and respelled by the dictionary, as the
// editor starts) and answers what they came to. With faults, the table is left in an
// unspecified state and nothing may be written.
EditPlan PlanEdits(NameTable& table, const std::vector<Edit>& edits);

}  // namespace vorkel
