#pragma once
// The change list CHANGES.LST: the deletions and merges the user decided, one 4-byte
// change record each, in the order they were made, without header. The change count
// kept by the caller says how many records are in use; the file is never shortened, so
// records past the count may exist and are never read.
//
// A record is (replaced, replacement), two unsigned 16-bit numbers, low byte first:
//   (p, 0)  delete p: every reference to it becomes 0
//   (p, q)  merge p into q: every reference to p becomes a reference to q
//   (0, 0)  a withdrawn change, skipped by every reader
// The numbers are table positions while the user edits and reviews, and old name
// numbers once the rebuild has prepared the list.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/file_names.h"
#include "platform/file_system.h"

namespace vorkel {

inline constexpr std::size_t kChangeRecordLength = 4;

struct ChangeRecord {
  std::uint16_t replaced = 0;     // 0: the change was withdrawn
  std::uint16_t replacement = 0;  // 0: a plain deletion

  bool Withdrawn() const { return replaced == 0; }
  bool operator==(const ChangeRecord&) const = default;
};

// The 4 bytes of a record: replaced, then replacement, each low byte first.
std::array<char, kChangeRecordLength> EncodeChangeRecord(const ChangeRecord& record);
// The record held by the first 4 bytes of `bytes` (which must hold them).
ChangeRecord DecodeChangeRecord(std::string_view bytes);

// Whether the content holds records 1 to changeCount (a count below 1 needs nothing).
bool HoldsChangeRecords(std::string_view content, std::int32_t changeCount);
// Record r (r >= 1) of the content, which must hold it.
ChangeRecord ReadChangeRecord(std::string_view content, std::int32_t r);
// Stores record r (r >= 1) at byte offset (r - 1) * 4, lengthening the content with zero
// bytes (withdrawn records) when it ends before that record.
void WriteChangeRecord(std::string& content, std::int32_t r, const ChangeRecord& record);
// Records 1 to changeCount in record order, withdrawn ones included; records past the
// count are not read. The content must hold them (HoldsChangeRecords).
std::vector<ChangeRecord> ReadChangeRecords(std::string_view content, std::int32_t changeCount);

// The whole change list file at `path`, for a list of changeCount records in use. With a
// count below 1 nothing is read and the content is empty. Answers false, with `error`
// naming the file and the reason, when the file cannot be read or is shorter than the
// count says.
bool ReadChangeListFile(FileSystem& fs, const std::string& path, std::int32_t changeCount, std::string& content,
                        std::string& error);
// Writes the content back as the whole file at `path`, flushed to disk. Answers false,
// with `error` naming the file and the reason, when that fails.
bool WriteChangeListFile(FileSystem& fs, const std::string& path, const std::string& content,
                         std::string& error);

}  // namespace vorkel
