#pragma once
// The dictionary of preferred spellings, VORKEL.DCT in the database directory: one
// spelling a line, only ever appended to. After the table is alphabetised, every line
// respells the first word that equals it but for the case of the letters A to Z.

#include <optional>
#include <string>

#include "names/name_table.h"
#include "platform/file_system.h"

namespace vorkel {

// Applies the dictionary's lines in file order to the alphabetised table; the last line
// for a word wins. Does nothing without a dictionary file. False (with `error` set) when
// the file exists but cannot be read. With `content`, that is set to the file's bytes as
// read (none without a dictionary file).
bool ApplyDictionary(FileSystem& fs, const std::string& databaseDirectory, NameTable& table, std::string& error,
                     std::optional<std::string>* content = nullptr);

// Reads the dictionary file of the database directory into `content`, left empty
// without a file. False (with `error` set) when it exists but cannot be read.
bool ReadDictionary(FileSystem& fs, const std::string& databaseDirectory, std::optional<std::string>& content,
                    std::string& error);

// Applies dictionary file content; the search is by the table's own order (the table
// must be alphabetised).
void ApplyDictionaryText(const std::string& content, NameTable& table);

}  // namespace vorkel
