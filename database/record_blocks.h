#pragma once
// Reads the records of a database file (or of a new file made from one) in blocks of
// whole records, from the header record on, so that a pass over a file of any size
// holds one block in memory, never the file.
//
//   RecordBlockReader reader;
//   if (!reader.Open(fs, path, kIndividualRecordLength, count, reason, &checksum)) ...
//   std::span<char> block;
//   while (reader.Next(block, reason) == RecordBlockReader::Result::kBlock)
//     for each record of the block: its number is reader.FirstRecord() + k (1 = header)

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "database/checksum.h"
#include "platform/file_system.h"

namespace vorkel {

class RecordBlockReader {
 public:
  // The largest block: as many whole records as fit in 256 KB.
  static constexpr std::size_t kBlockBytes = 256 * 1024;

  enum class Result {
    kBlock,   // a block of one or more whole records
    kEnd,     // every record asked for is read, or the file has ended
    kFailed,  // the file could not be read; the reason is set
  };

  // Opens `path` to read records of `recordLength` bytes: the header record and the
  // first `entries` entries after it, nothing past them; with `entries` below 0, every
  // record the file holds. On failure answers false with the reason in words.
  // With `checksum`, every byte read is fed to it, in file order.
  // Blocks are as many whole records as fit in `blockBytes` (at least one).
  bool Open(FileSystem& fs, const std::string& path, int recordLength, std::int64_t entries, std::string& reason,
            ContentChecksum* checksum = nullptr, std::size_t blockBytes = kBlockBytes);

  // The next block, in file order. It may be changed in place (a rewrite does) and is
  // valid until the next call.
  Result Next(std::span<char>& block, std::string& reason);

  // Exchanges the reader's buffer, which holds the block Next last answered, with
  // `other`, one of the same size (BufferBytes): the block can then be worked on
  // elsewhere while the reader reads the next into `other`.
  void ExchangeBuffer(std::vector<char>& other) { buffer_.swap(other); }
  std::size_t BufferBytes() const { return buffer_.size(); }

  // The record number of the block's first record (1 is the header record).
  std::int64_t FirstRecord() const { return firstRecord_; }
  // Whole records read so far, the header record included.
  std::int64_t RecordsRead() const { return recordsRead_; }
  // Once Next has answered kEnd: bytes after the last whole record, when the file ended
  // inside a record (0 when reading stopped at the records asked for).
  std::size_t TrailingBytes() const { return trailingBytes_; }

 private:
  // Reads `size` bytes, fewer only at the end of the file. Every byte a reader takes
  // from the file passes here, block by block, in file order: the one place to look at
  // what was read (the checksum is fed here).
  bool ReadBlock(char* buffer, std::size_t size, std::size_t& got, std::string& reason);

  std::unique_ptr<FileReader> file_;
  ContentChecksum* checksum_ = nullptr;
  std::vector<char> buffer_;
  std::size_t recordLength_ = 1;
  std::int64_t wanted_ = -1;  // records to read, the header included; -1 for all
  std::int64_t firstRecord_ = 0;
  std::int64_t recordsRead_ = 0;
  std::size_t trailingBytes_ = 0;
  bool ended_ = false;
};

}  // namespace vorkel
