#pragma once
// Checks a new generation of the database files, read back from disk, before any of
// them replaces a database file: a file that fails leaves the database as it is.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "database/checksum.h"
#include "database/record_blocks.h"

#include "database/reference_record.h"
#include "platform/file_system.h"
#include "rebuild/content_record.h"
#include "rebuild/swap_failure.h"

namespace vorkel {

// Checks the bytes of a new name file: the length is the header count's entries plus
// the header; the count is 1 to 65535; every word field is the word followed by NUL
// bytes only, with column 19 NUL; entry 1 reads NAME (trailing blanks removed, a-z
// capitalised); the links from entry 1 reach every entry exactly once and no link
// points past the count; and the in-order walk of the tree is in the rebuild's order
// (16-character spellings with a-z capitalised, compared byte by byte; equal spellings
// in any order). On failure answers false and sets `error` to the reason.
bool VerifyNameFileContent(std::string_view content, std::string& error);

// Checks the bytes of a new individuals or marriages file: the length is the header
// count's entries plus the header, and every name-number field of every entry without
// the D mark is 0 or a word of a name file of `nameCount` words. On failure answers
// false and sets `error` to the reason.
bool VerifyReferenceFileContent(std::string_view content, const ReferenceRecordLayout& layout,
                                std::int64_t nameCount, std::string& error);

// Asked by VerifyNewFiles for INDIV2.NEW (1) and MARR2.NEW (2) once the name file is
// checked: true, with what the file holds, when a reading made earlier already found the
// file, as it stands now, sound for a name file of `nameCount` words.
using ReadAheadConfirms = std::function<bool(std::size_t file, std::int64_t nameCount, ContentRecord& content)>;

// Reads NAME2.NEW, INDIV2.NEW and MARR2.NEW from the database directory and checks
// them as above. On failure answers false and sets `failure`: kFileMissing,
// kNewFileUnreadable or kNewFileUnsound (the check's finding as its reason). With
// `contents`, records what each holds (in that order) from the same reading, for the
// swap's journal. A file `readAhead` confirms is taken as it says, not read again.
bool VerifyNewFiles(FileSystem& fs, const std::string& databaseDirectory, SwapFailure& failure,
                    std::array<ContentRecord, 3>* contents = nullptr, const ReadAheadConfirms& readAhead = {});

// A new file opened to be read back block by block.
struct NewFileReadBack {
  std::string name;  // as found in the directory
  std::string path;
  ContentChecksum checksum;  // fed by the reader, when asked for
  RecordBlockReader reader;
};

// Finds `canonical` in the directory whatever its letter case and opens it to be read
// back in blocks of `blockBytes` (checksummed when asked). On failure answers false and
// sets `failure` (kFileMissing, kNewFileUnreadable) as VerifyNewFiles does.
bool OpenNewFile(FileSystem& fs, const std::string& directory, const char* canonical, int recordLength,
                 bool checksummed, std::size_t blockBytes, NewFileReadBack& file, SwapFailure& failure);

// Reads an opened (and checksummed) individuals or marriages file of `size` bytes to its
// end and checks it as VerifyNewFiles does for a name file of `nameCount` words, setting
// `content` to what it holds. On failure, or once `cancel` is set, answers false
// (`failure` set as VerifyNewFiles sets it when the file was read to its failure).
bool CheckReferenceFile(NewFileReadBack& file, std::uint64_t size, const ReferenceRecordLayout& layout,
                        std::int64_t nameCount, ContentRecord& content, SwapFailure& failure,
                        const std::atomic<bool>& cancel);

}  // namespace vorkel
