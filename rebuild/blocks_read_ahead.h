#pragma once
// The blocks of a file read and worked on by threads of their own while the calling
// thread takes them in file order: the rewrite writes block k while block k + 1 has its
// name numbers mapped and block k + 2 is read, so that the kernel's copies of the
// reading and of the writing, and the mapping, run on three cores in place of one.
//
//   RecordBlockReader reader;
//   reader.Open(fs, path, length, count, reason, &checksum);
//   reader.Next(block, reason);                 // the first block, read by the caller
//   BlocksReadAhead ahead(reader, block, work);  // work(block, firstRecord) on each
//   while (ahead.Next(block, reason) == RecordBlockReader::Result::kBlock)
//     ...                                        // block worked on, ahead.FirstRecord()
//
// The reader's checksum is fed by the reading thread, block after block in file order,
// before the work changes a block. What the calling thread sees is what it would see
// reading and working on the blocks itself: the same blocks in the same order, then the
// same end or failure with its reason, after every block before it.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "database/record_blocks.h"

namespace vorkel {

class BlocksReadAhead {
 public:
  // Works on `block` in place; `firstRecord` is its first record's number (1: header).
  using Work = std::function<void(std::span<char> block, std::int64_t firstRecord)>;

  // Takes over `reader`, whose last answer was `first`, a block in its buffer: that block
  // is worked on first, then the reader's next ones. `buffers` buffers of the reader's
  // size besides the reader's own (at least 1): one taken by the caller while the others
  // are worked on. Without a thread for the work, the reading thread works on each block
  // as it reads it; without one for the reading either, the calling thread reads and
  // works on each block in Next.
  BlocksReadAhead(RecordBlockReader& reader, std::span<char> first, Work work, int buffers = 3);
  // Stops the threads (blocks read and not taken are dropped) and waits for them.
  ~BlocksReadAhead();
  BlocksReadAhead(const BlocksReadAhead&) = delete;
  BlocksReadAhead& operator=(const BlocksReadAhead&) = delete;

  // The next block, worked on, in file order: valid until the next call, which gives
  // its buffer back for reading. kEnd and kFailed (with `reason`) come as the reader
  // answered them, once every block before is taken; after them the reader's
  // RecordsRead and TrailingBytes may be asked.
  RecordBlockReader::Result Next(std::span<char>& block, std::string& reason);
  // The first record's number of the block Next answered last.
  std::int64_t FirstRecord() const { return firstRecord_; }

 private:
  struct Read {
    std::vector<char> buffer;
    std::size_t bytes = 0;
    std::int64_t firstRecord = 0;
    RecordBlockReader::Result result = RecordBlockReader::Result::kEnd;
    std::string reason;
  };
  void ReadAll();
  void WorkAll();
  // Takes the reader's current block out of the reader, into `read`, a free buffer in
  // its place; works on it too when no thread of its own does.
  void TakeBlock(Read& read, std::span<char> block, std::vector<char> free);

  RecordBlockReader& reader_;
  Work work_;
  std::span<char> pending_;  // the reader's block not yet worked on, when not threaded
  std::vector<char> taken_;  // the buffer of the block the caller holds
  std::int64_t firstRecord_ = 0;
  bool threaded_ = false;
  bool ended_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;  // a block read or worked on, a buffer free, or the stop
  std::deque<Read> toWork_;          // read, not yet worked on, in order (with a working thread)
  std::deque<Read> read_;            // read and worked on, not yet taken, in order
  std::vector<std::vector<char>> free_;
  bool stop_ = false;
  std::thread thread_;
  std::thread worker_;  // the work, when it has a thread of its own
};

}  // namespace vorkel
