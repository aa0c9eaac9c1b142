#pragma once
// The lines --apply and --undo end with on standard output once the database files are
// replaced: what the database holds now, the names the files it replaced are kept
// under, and the two commands that check the files and exchange them back, written to
// be pasted into a shell as they stand. They take the counts from the command and only
// look up the files' names: past the swap no file is read again.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/database_check.h"
#include "platform/file_system.h"

namespace vorkel {

// What a generation of the database holds: the entries its headers count.
struct DatabaseCounts {
  std::int64_t words = 0, individuals = 0, marriages = 0;
};

// After --apply rebuilt the database in `directory` (ending in "/") from `wordsBefore`
// words to `now`, adding `dictionarySpellings` spellings to VORKEL.DCT.
std::vector<std::string> ApplyClosingLines(FileSystem& fs, const std::string& directory, std::int64_t wordsBefore,
                                           const DatabaseCounts& now, std::size_t dictionarySpellings);

// After --undo put the .OLD files of `directory` in place of the .DAT files; `checked`
// is the check of the files it put in place.
std::vector<std::string> UndoClosingLines(FileSystem& fs, const std::string& directory, const CheckReport& checked);

// `text` as one word of a POSIX shell: as it is when it holds only characters no shell
// treats specially, otherwise between single quotes.
std::string ShellWord(const std::string& text);

}  // namespace vorkel
