#pragma once
// The change review: the deletions and merges recorded by the name list editor, one line
// each, on which the user may withdraw any of them before the rebuild. ReviewChanges
// itself is declared with the other editing screen in editing_screens.h.

#include <string>

#include "database/change_list.h"
#include "editor/editing_screens.h"
#include "names/name_table.h"

namespace vorkel {

// The 45 characters telling one change record in words, with the table's spellings of
// the positions it names: "<word> to be deleted", "<word> replaced by <word>", or the
// withdrawn text.
std::string FormatChangeLine(const ChangeRecord& record, const NameTable& table);

}  // namespace vorkel
