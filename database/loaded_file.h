#pragma once
// What the loading phases saw of a database file, kept so that the rebuild can tell,
// before it replaces the file, whether it is still that very file with those very
// bytes: another program (or another copy of the database put in its place) must not
// have its work overwritten by new files made from the old bytes.

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace vorkel {

struct LoadedFile {
  std::string name;               // the upper-case name, for messages ("INDIV2.DAT")
  std::string path;               // the file as found in the database directory
  FileStamp stamp;                // taken before its bytes were read
  std::uint64_t checkedBytes = 0; // the header and the counted entries: what the checksum covers
  std::uint64_t checksum = 0;     // ContentChecksum of those bytes
};

// Empty when the file at the path still has the stamp it had when it was loaded;
// otherwise what differs, as a sentence: "it is no longer there.", "it has been
// replaced by another file.", "its size is not the same." or "it has been written to.".
std::string StampChange(FileSystem& fs, const LoadedFile& file);

// Empty when `checksum` (of the checked bytes as read again) is the loaded one;
// otherwise "its content is not the same.".
std::string ChecksumChange(const LoadedFile& file, std::uint64_t checksum);

// Reads the checked bytes again: empty when they give the loaded checksum; otherwise
// the difference, or why they cannot be read, as a sentence.
std::string ContentChange(FileSystem& fs, const LoadedFile& file);

}  // namespace vorkel
