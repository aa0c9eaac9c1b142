#pragma once
// vorkel --uses DIR N [N...]: for each word, given by the number --list prints for it,
// every individual and marriage that refers to it (names/name_uses.h): a line naming
// the word, its number in NAME2.DAT and its use count, then one indented line a record
// with the file, the entry number, the columns that hold the word and the record's
// words in column order. The files are read in blocks, once for each word. Changes
// nothing.

#include <span>
#include <string>
#include <string_view>

#include "commands/commands.h"

namespace vorkel {

int RunUses(const CommandRequest& request, FileSystem& fs, const std::string& directory, CommandStreams& streams);

// The word numbers after the directory: what is wrong with them, or empty.
std::string CheckUsesOperands(std::span<const std::string_view> numbers);

}  // namespace vorkel
