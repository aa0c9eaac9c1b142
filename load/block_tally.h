#pragma once
// The counting of a file's references split across blocks: while the calling thread
// reads the next block, worker threads count the ones it has read, each in a tally of
// its own, and one more checksums them in the order they were read. Sums of counts do
// not depend on the order they are made in, so the table ends with the counts one
// thread would give, and the checksum is that of the bytes in file order.
//
//   BlockTally tally(table, countBlock, reader.BufferBytes(), &checksum);
//   while (reader.Next(block, reason) == kBlock) {
//     ...                                   // what the reading thread does with it
//     reader.ExchangeBuffer(buffer);        // the block out, a free buffer in
//     tally.Hand(buffer, block.size(), from);  // worked on elsewhere; buffer is free
//   }
//   tally.AddToTable();                     // the checksum is complete too

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "database/checksum.h"
#include "names/name_table.h"

namespace vorkel {

class BlockTally {
 public:
  // Counts the references of the records in `records` (whole records) into `tally`.
  using CountBlock = std::function<void(ReferenceTally& tally, std::span<const char> records)>;

  // `workers` counting threads, below 0 as many as the machine's cores make worth it
  // (none on one core), and with `checksum` one more that feeds it every block whole.
  // Without workers, or when no thread can be had, every block is counted and
  // checksummed by the calling thread as it is handed over. Buffers handed over are
  // `bufferBytes` long.
  BlockTally(NameTable& table, CountBlock count, std::size_t bufferBytes, ContentChecksum* checksum,
             int workers = -1);
  // Stops the workers (blocks not yet worked on are dropped) and waits for them.
  ~BlockTally();
  BlockTally(const BlockTally&) = delete;
  BlockTally& operator=(const BlockTally&) = delete;

  // Hands over the first `bytes` bytes of `buffer`, to be checksummed whole and counted
  // from byte `from` on, and gives back in `buffer` one of the same size that no worker
  // reads any longer; it waits for one while every buffer is being worked on.
  void Hand(std::vector<char>& buffer, std::size_t bytes, std::size_t from);
  // Waits until every block handed over is counted and checksummed, then adds the
  // counts of all of them to the table as ReferenceTally::AddToTable(order) adds them.
  // Once, at the end of the pass.
  void AddToTable(std::span<const std::int32_t> order = {});

 private:
  struct Block {
    std::vector<char> buffer;
    std::size_t bytes = 0, from = 0;
    int unfinished = 0;  // of its count and its checksum
  };
  // The work of a counting thread, into its own tally, and of the checksum's thread;
  // each first says it is ready.
  void Count(ReferenceTally& tally);
  void Checksum();
  void Ready();
  // One of the block's two works is done; frees its buffer after both. Under the lock.
  void Finished(std::list<Block>::iterator block);

  NameTable& table_;
  CountBlock count_;
  ContentChecksum* checksum_;
  std::size_t bufferBytes_;
  // One a counting worker, or the caller's alone without them.
  std::vector<std::unique_ptr<ReferenceTally>> tallies_;
  std::mutex mutex_;
  std::condition_variable handed_;   // a block to work on, or the end
  std::condition_variable finished_;  // a buffer free, or the last block done
  std::list<Block> blocks_;          // handed over and not finished, in order
  std::deque<std::list<Block>::iterator> toCount_, toChecksum_;
  std::vector<std::vector<char>> free_;
  std::size_t ready_ = 0;  // threads started and waiting for work
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vorkel
