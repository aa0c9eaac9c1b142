#pragma once
// Pieces every command uses: its messages, the database directory and its files.

#include <string>
#include <string_view>
#include <vector>

#include "commands/commands.h"
#include "commands/database_check.h"
#include "platform/file_system.h"

namespace vorkel {

// One line on standard error, after "vorkel: ".
void SayError(CommandStreams& streams, std::string_view line);
// Lines on standard error, each after "vorkel: ".
void SayErrors(CommandStreams& streams, const std::vector<std::string>& lines);

// The directory as given, ending in "/".
std::string DirectoryPath(const std::string& given);

// The names, as they stand in the directory, of the three files of one generation:
// ".DAT" for the database, ".OLD" for the previous one. Answers false, with `error`,
// when one is missing.
struct GenerationNames {
  std::string names, individuals, marriages;
};
bool FindGeneration(FileSystem& fs, const std::string& directory, std::string_view extension,
                    GenerationNames& found, std::string& error);

// Reads the three files of a generation whole. Answers false, with `error` naming the
// file and the reason, when one cannot be read.
bool ReadGeneration(FileSystem& fs, const std::string& directory, const GenerationNames& names,
                    DatabaseBytes& bytes, std::string& error);

// The journal VORKEL.SWP of a swap of the database files that was interrupted, as it
// stands in the directory, or empty.
std::string InterruptedSwapJournal(FileSystem& fs, const std::string& directory);

}  // namespace vorkel
