#pragma once
// The counting of a file's references split across blocks: while the calling thread
// reads the next block, worker threads count the ones it has read, each in a tally of
// its own, and the tallies are summed at the end. Sums of counts do not depend on the
// order they are made in, so the table ends with the counts one thread would give.
//
//   BlockTally tally(table, countBlock, reader.BufferBytes());
//   while (reader.Next(block, reason) == kBlock) {
//     ...                                   // what the reading thread does with it
//     reader.ExchangeBuffer(buffer);        // the block out, a free buffer in
//     tally.Hand(buffer, from, to);         // counted elsewhere; buffer is free again
//   }
//   tally.AddToTable();

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "names/name_table.h"

namespace vorkel {

class BlockTally {
 public:
  // Counts the references of the records in `records` (whole records) into `tally`.
  using CountBlock = std::function<void(ReferenceTally& tally, std::span<const char> records)>;

  // `workers` threads, below 0 as many as the machine's cores make worth it (none on
  // one core). Without workers, or when no thread can be had, every block is counted
  // by the calling thread as it is handed over. Buffers handed over are `bufferBytes`
  // long.
  BlockTally(NameTable& table, CountBlock count, std::size_t bufferBytes, int workers = -1);
  // Stops the workers (blocks not yet counted are dropped) and waits for them.
  ~BlockTally();
  BlockTally(const BlockTally&) = delete;
  BlockTally& operator=(const BlockTally&) = delete;

  // Hands over bytes `from` to `to` of `buffer` to be counted, and gives back in
  // `buffer` one of the same size that no worker reads any longer; it waits for one
  // while every buffer is being counted.
  void Hand(std::vector<char>& buffer, std::size_t from, std::size_t to);
  // Waits until every block handed over is counted, then adds the counts of all of
  // them to the table. Once, at the end of the pass.
  void AddToTable();

  int Workers() const { return static_cast<int>(threads_.size()); }

 private:
  struct Block {
    std::vector<char> buffer;
    std::size_t from = 0, to = 0;
  };
  void Work(ReferenceTally& tally);

  CountBlock count_;
  std::vector<std::unique_ptr<ReferenceTally>> tallies_;  // [0] the caller's, then one a worker
  std::mutex mutex_;
  std::condition_variable handed_;  // a block to count, or the end
  std::condition_variable counted_;  // a buffer free, or the last block counted
  std::deque<Block> waiting_;
  std::vector<std::vector<char>> free_;
  int counting_ = 0;  // blocks a worker has taken and not finished
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vorkel
