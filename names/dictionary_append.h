#pragma once
// Adding a preferred spelling to the dictionary file VORKEL.DCT of the database directory,
// so that later runs give the word the same letter case again.

#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vorkel {

// Appends the spelling, without its trailing blanks, as one line ended by CR LF; the file
// is created when absent. The file is replaced whole once the new content is on disk, so
// a failure never costs the lines already there. False, with `error` naming the file and
// the reason, when the file cannot be read or written.
bool AppendDictionaryLine(FileSystem& fs, const std::string& databaseDirectory, std::string_view spelling,
                          std::string& error);

// The same for several spellings at once, in their order, with one read and one
// replacement of the file however many there are: all of them are added, or none.
bool AppendDictionaryLines(FileSystem& fs, const std::string& databaseDirectory,
                           std::span<const std::string> spellings, std::string& error);

// VORKEL.DCT's content (none when it is absent) with the spellings appended as above,
// for a caller that replaces the file itself (--apply, within the swap of the database
// files). False, with `error` naming the file and the reason, when it cannot be read.
bool DictionaryWithLines(FileSystem& fs, const std::string& databaseDirectory,
                         std::span<const std::string> spellings, std::string& content, std::string& error);

}  // namespace vorkel
