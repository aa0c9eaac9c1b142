#pragma once
// What a file of a swap holds, as its journal records it: the size and the checksum
// (database/checksum.h) of the bytes from its start, so that a recovery can tell a new
// file from the one it replaces by what they hold rather than by the names they stand
// under.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {

struct ContentRecord {
  std::uint64_t size = 0;      // the file's size in bytes
  std::uint64_t covered = 0;   // the bytes from its start that the checksum covers, at most `size`
  std::uint64_t checksum = 0;  // ContentChecksum of those bytes
  bool operator==(const ContentRecord&) const = default;
};

// A checksum as the journal and the undo record write it: 16 hexadecimal digits in lower
// case; and back, false for any other text.
std::string ChecksumText(std::uint64_t checksum);
bool ParseChecksumText(std::string_view text, std::uint64_t& checksum);

// Reads the whole file at `path` and records it (every byte covered). On failure
// answers false with the reason in words.
bool RecordFileContent(FileSystem& fs, const std::string& path, ContentRecord& record, std::string& error);

// Whether `bytes` are of the record's size and give its checksum.
bool BytesHold(std::string_view bytes, const ContentRecord& record);

// What a file holds, judged against records.
struct ContentHolding {
  bool missing = false;      // no file of that name
  std::string readError;     // it could not be read: why
  std::vector<bool> holds;   // for each record: the file is of its size, and its bytes
                             // give its checksum
};

// Judges the file at `path` against each of `records`, reading it once, only as far as
// the longest prefix a record of the file's size covers (not at all when none is of its
// size).
ContentHolding JudgeFileContent(FileSystem& fs, const std::string& path, std::span<const ContentRecord> records);

}  // namespace vorkel
