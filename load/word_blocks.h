#pragma once
// The words of NAME2.DAT recapitalised and put into the name table beside the reading:
// while the calling thread reads the next block (and steps the meter through its
// words), worker threads recapitalise the words of the blocks it has read and put them
// into their elements. Each word has an element of its own, so the workers never touch
// the same bytes, and the table ends as one thread would leave it.
//
//   WordBlocks words(table, rules, reader.BufferBytes());
//   while (reader.Next(block, reason) == kBlock) {
//     ...                                    // the meter's steps for its words
//     reader.ExchangeBuffer(buffer);         // the block out, a free buffer in
//     words.Hand(buffer, block.size(), from, firstEntry);
//   }
//   words.Finish();                          // every word is in the table

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "names/capitalisation.h"
#include "names/name_table.h"

namespace vorkel {

// Puts the words of whole NAME2.DAT entries into the table recapitalised, the first as
// element `firstEntry` and the rest after it: element i name number i.
void PutWords(NameTable& table, const CapitalisationRules& rules, std::span<const char> entries,
              std::int32_t firstEntry);

class WordBlocks {
 public:
  // `workers` threads, below 0 as many as the machine's cores make worth it (none on
  // one core). Without workers, or when no thread can be had, the words of each block
  // are put by the calling thread as it is handed over. Buffers handed over are
  // `bufferBytes` long.
  WordBlocks(NameTable& table, const CapitalisationRules& rules, std::size_t bufferBytes, int workers = -1);
  // Stops the workers (blocks not yet worked on are dropped) and waits for them.
  ~WordBlocks();
  WordBlocks(const WordBlocks&) = delete;
  WordBlocks& operator=(const WordBlocks&) = delete;

  // Hands over the first `bytes` bytes of `buffer`, whose entries from byte `from` on
  // are words `firstEntry` on, and gives back in `buffer` one of the same size that no
  // worker reads any longer; it waits for one while every buffer is being worked on.
  void Hand(std::vector<char>& buffer, std::size_t bytes, std::size_t from, std::int32_t firstEntry);
  // Waits until the words of every block handed over are in the table.
  void Finish();

 private:
  struct Block {
    std::vector<char> buffer;
    std::size_t bytes = 0, from = 0;
    std::int32_t firstEntry = 0;
  };
  void Work();

  NameTable& table_;
  const CapitalisationRules& rules_;
  std::mutex mutex_;
  std::condition_variable handed_;    // a block to work on, or the end
  std::condition_variable finished_;  // a buffer free, or the last block done
  std::deque<Block> toWork_;
  std::vector<std::vector<char>> free_;
  std::size_t working_ = 0;  // blocks taken by a worker and not done
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vorkel
