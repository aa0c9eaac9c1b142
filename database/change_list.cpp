/*
 * Converts the change list between its bytes and change records, and reads or writes it as a whole
 * file. The caller holds the content as one string and keeps the count of records in use apart
 * from it. Record access does not check the length itself, so ReadChangeListFile compares content
 * and count first, after which records 1 to the count can be decoded.
 */
#include "database/change_list.h"

#include "common/text_rules.h"
#include "database/records.h"

namespace vorkel {
namespace {

// Records are numbered from 1, so record 3 starts at byte 8. With r = 0 the cast would wrap to a
// huge offset.
std::size_t OffsetOf(std::int32_t r) { return static_cast<std::size_t>(r - 1) * kChangeRecordLength; }

}  // namespace

std::array<char, kChangeRecordLength> EncodeChangeRecord(const ChangeRecord& record) {
  const auto replaced = EncodeNameNumber(record.replaced);
  const auto replacement = EncodeNameNumber(record.replacement);
  // Replaced 258 with replacement 3 gives the bytes 02 01 03 00.
  return {replaced[0], replaced[1], replacement[0], replacement[1]};
}

ChangeRecord DecodeChangeRecord(std::string_view bytes) {
  // The positions are columns counted from 1, hence 1 and 3 for bytes 0 and 2.
  return {ReadNameNumber(bytes, 1), ReadNameNumber(bytes, 3)};
}

bool HoldsChangeRecords(std::string_view content, std::int32_t changeCount) {
  return changeCount < 1 || content.size() >= OffsetOf(changeCount) + kChangeRecordLength;
}

ChangeRecord ReadChangeRecord(std::string_view content, std::int32_t r) {
  return DecodeChangeRecord(content.substr(OffsetOf(r), kChangeRecordLength));
}

void WriteChangeRecord(std::string& content, std::int32_t r, const ChangeRecord& record) {
  const std::size_t offset = OffsetOf(r);
  // Writing record 3 into 4 bytes of content lengthens it to 12, and record 2 in between reads as
  // withdrawn.
  if (content.size() < offset + kChangeRecordLength) content.resize(offset + kChangeRecordLength, '\0');
  const auto bytes = EncodeChangeRecord(record);
  content.replace(offset, kChangeRecordLength, bytes.data(), bytes.size());
}

std::vector<ChangeRecord> ReadChangeRecords(std::string_view content, std::int32_t changeCount) {
  std::vector<ChangeRecord> records;
  // Must come before the reserve, where a negative count would turn into an enormous size.
  if (changeCount < 1) return records;
  records.reserve(static_cast<std::size_t>(changeCount));
  for (std::int32_t r = 1; r <= changeCount; ++r) records.push_back(ReadChangeRecord(content, r));
  return records;
}

bool ReadChangeListFile(FileSystem& fs, const std::string& path, std::int32_t changeCount, std::string& content,
                        std::string& error) {
  content.clear();
  if (changeCount < 1) return true;
  std::string reason;
  if (!fs.ReadOwnFile(path, content, reason)) {
    error = "The change list " + BaseName(path) + " cannot be read: " + reason;
    return false;
  }
  if (!HoldsChangeRecords(content, changeCount)) {
    // Whole records only: 10 bytes count as 2.
    const std::size_t held = content.size() / kChangeRecordLength;
    error = "The change list " + BaseName(path) + " is too short: it holds " + std::to_string(held) +
            (held == 1 ? " change record" : " change records") + ", but " + std::to_string(changeCount) +
            (changeCount == 1 ? " was" : " were") + " recorded.";
    return false;
  }
  return true;
}

bool WriteChangeListFile(FileSystem& fs, const std::string& path, const std::string& content,
                         std::string& error) {
  std::string reason;
  if (fs.WriteFileDurably(path, content, reason)) return true;
  error = "The change list " + BaseName(path) + " cannot be written: " + reason;
  return false;
}

}  // namespace vorkel
