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

// How a database file differs from the file loaded, as a value the front ends word.
enum class FileChangeKind {
  kNone,        // still the file loaded
  kGone,        // no file stands at the path any more
  kReplaced,    // another file stands at the path
  kResized,     // its size is not the same
  kWrittenTo,   // it has been written to
  kContent,     // its checked bytes are not the ones loaded
  kUnreadable,  // its checked bytes cannot be read again: `reason`
};

struct FileChange {
  FileChangeKind kind = FileChangeKind::kNone;
  std::string reason;  // kUnreadable: the file system's reason

  bool Changed() const { return kind != FileChangeKind::kNone; }
  bool operator==(const FileChange&) const = default;
};

// kNone when the file at the path still has the stamp it had when it was loaded;
// otherwise what differs: kGone, kReplaced, kResized or kWrittenTo.
FileChange StampChange(FileSystem& fs, const LoadedFile& file);

// kNone when `checksum` (of the checked bytes as read again) is the loaded one;
// otherwise kContent.
FileChange ChecksumChange(const LoadedFile& file, std::uint64_t checksum);

// Reads the checked bytes again: kNone when they give the loaded checksum; otherwise
// kContent, kResized (they end early) or kUnreadable.
FileChange ContentChange(FileSystem& fs, const LoadedFile& file);

}  // namespace vorkel
