#include "load/word_blocks.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "database/name_entry.h"
#include "database/records.h"
#include "platform/thread_signals.h"

namespace vorkel {
namespace {

// Putting a block's words takes several times as long as reading it: three workers on
// six cores or more, two on four or five, one on two or three.
int WorkersForThisMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 6 ? 3 : cores >= 4 ? 2 : cores >= 2 ? 1 : 0;
}

}  // namespace

void PutWords(NameTable& table, const CapitalisationRules& rules, std::span<const char> entries,
              std::int32_t firstEntry) {
  const auto length = static_cast<std::size_t>(kNameRecordLength);
  std::int32_t i = firstEntry;
  for (std::size_t at = 0; at + length <= entries.size(); at += length, ++i) {
    const std::string_view read = ReadNameWord(std::string_view(entries.data() + at, length));
    // The word followed by blanks: recapitalising changes only the characters before
    // its trailing blanks, so the first 16 characters are then the spelling, cut to
    // 16 or padded with blanks.
    char word[kNameWordWidth];
    std::memset(word, ' ', sizeof word);
    std::memcpy(word, read.data(), read.size());
    Recapitalise(std::span<char>(word, read.size()), rules);
    NameRecord record;
    std::memcpy(record.spelling.data(), word, kNameSpellingLength);
    record.oldNumber = i;
    table.Put(i, record);
  }
}

WordBlocks::WordBlocks(NameTable& table, const CapitalisationRules& rules, std::size_t bufferBytes, int workers)
    : table_(table), rules_(rules) {
  if (workers < 0) workers = WorkersForThisMachine();
  if (workers <= 0) return;
  // The spare buffers are had here, on the calling thread, so that a want of memory
  // ends the load as anywhere else and never on a worker. With the reader's two, every
  // worker can have a block while the next is read.
  const auto spares = static_cast<std::size_t>(std::max(1, workers - 1));
  free_.reserve(spares + 1);  // the caller's own too: a worker that gives one back never allocates
  free_.resize(spares, std::vector<char>(bufferBytes));
  threads_.reserve(static_cast<std::size_t>(workers));
  try {
    const NewThreadsTakeNoSignals quiet;
    for (int k = 0; k < workers; ++k) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    // Without a thread the caller does it all; with fewer, those there are do it.
    if (threads_.empty()) free_.clear();
  }
}

WordBlocks::~WordBlocks() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  handed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void WordBlocks::Hand(std::vector<char>& buffer, std::size_t bytes, std::size_t from, std::int32_t firstEntry) {
  if (threads_.empty()) {
    PutWords(table_, rules_, std::span<const char>(buffer.data() + from, bytes - from), firstEntry);
    return;
  }
  std::unique_lock lock(mutex_);
  toWork_.push_back(Block{std::move(buffer), bytes, from, firstEntry});
  handed_.notify_one();
  finished_.wait(lock, [&] { return !free_.empty(); });
  buffer = std::move(free_.back());
  free_.pop_back();
}

void WordBlocks::Finish() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return toWork_.empty() && working_ == 0; });
}

void WordBlocks::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    handed_.wait(lock, [&] { return stop_ || !toWork_.empty(); });
    if (stop_) return;
    Block block = std::move(toWork_.front());
    toWork_.pop_front();
    ++working_;
    lock.unlock();
    PutWords(table_, rules_, std::span<const char>(block.buffer.data() + block.from, block.bytes - block.from),
             block.firstEntry);
    lock.lock();
    --working_;
    free_.push_back(std::move(block.buffer));
    finished_.notify_all();
  }
}

}  // namespace vorkel
