/*
 * Open fits one buffer to the block limit and the records wanted, and Next refills it through
 * ReadBlock, handing out its whole records as a view. The counters Open resets carry the position
 * between calls. A short read or a failure sets ended_, after which Next answers kEnd until the
 * reader is reopened.
 */
#include "database/record_blocks.h"

#include <algorithm>

namespace vorkel {

bool RecordBlockReader::Open(FileSystem& fs, const std::string& path, int recordLength, std::int64_t entries,
                             std::string& reason, ContentChecksum* checksum, std::size_t blockBytes) {
  checksum_ = checksum;
  recordLength_ = static_cast<std::size_t>(std::max(recordLength, 1));
  wanted_ = entries < 0 ? -1 : entries + 1;
  firstRecord_ = recordsRead_ = 0;
  trailingBytes_ = 0;
  ended_ = false;
  file_ = fs.OpenForReading(path, reason);
  if (!file_) return false;
  std::size_t records = std::max<std::size_t>(1, blockBytes / recordLength_);
  // With 3 entries of 92 bytes, wanted_ is 4, so the buffer takes 368 bytes instead of 2849
  // records.
  if (wanted_ >= 0) records = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(records), wanted_));
  buffer_.resize(std::max<std::size_t>(records, 1) * recordLength_);
  return true;
}

RecordBlockReader::Result RecordBlockReader::Next(std::span<char>& block, std::string& reason) {
  if (ended_ || !file_) return Result::kEnd;
  std::size_t records = buffer_.size() / recordLength_;
  if (wanted_ >= 0) records = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(records), wanted_ - recordsRead_));
  if (records == 0) {
    ended_ = true;
    return Result::kEnd;
  }
  const std::size_t want = records * recordLength_;
  std::size_t got = 0;
  if (!ReadBlock(buffer_.data(), want, got, reason)) {
    ended_ = true;
    return Result::kFailed;
  }
  const std::size_t whole = got / recordLength_;
  // 250 bytes of 92-byte records give 2 whole and 66 trailing: the block still goes out, and the
  // next call answers kEnd.
  if (got < want) {
    ended_ = true;
    trailingBytes_ = got % recordLength_;
  }
  if (whole == 0) return Result::kEnd;
  firstRecord_ = recordsRead_ + 1;
  recordsRead_ += static_cast<std::int64_t>(whole);
  block = std::span<char>(buffer_.data(), whole * recordLength_);
  return Result::kBlock;
}

bool RecordBlockReader::ReadBlock(char* buffer, std::size_t size, std::size_t& got, std::string& reason) {
  got = 0;
  // Only a read of 0 bytes counts as the end; a partial one is continued.
  while (got < size) {
    std::size_t n = 0;
    if (!file_->Read(buffer + got, size - got, n, reason)) return false;
    if (n == 0) break;
    got += n;
  }
  // Includes the bytes of a cut-off last record, but nothing from a block whose read failed.
  if (checksum_) checksum_->Feed(std::string_view(buffer, got));
  return true;
}

}  // namespace vorkel
