#pragma once
// vorkel --list --edits: every word of the list as a commented line of a file of edits,
// in the form that names the word by number and spelling, so that a user makes an edit by
// taking the # off a line (or changing it) instead of typing numbers and spellings.

#include <string>

#include "commands/commands.h"
#include "names/name_table.h"

namespace vorkel {

// The text of the template for the table as loaded with `rules`: a few lines saying how
// to use it, then one line a word, such as
//   # delete 17 "Smyth"     # 3 uses
// The rules switched on as --rules takes them ("first,mc"), empty for none.
std::string RulesOption(const CapitalisationRules& rules);

std::string EditsTemplate(const NameTable& table, const CapitalisationRules& rules);

}  // namespace vorkel
