#include "load/block_tally.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vorkel {
namespace {

// Two workers keep up with one thread reading and checksumming: counting a block
// takes about as long as reading it.
int WorkersForThisMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 3 ? 2 : cores == 2 ? 1 : 0;
}

}  // namespace

BlockTally::BlockTally(NameTable& table, CountBlock count, std::size_t bufferBytes, int workers)
    : count_(std::move(count)) {
  tallies_.push_back(std::make_unique<ReferenceTally>(table));
  if (workers < 0) workers = WorkersForThisMachine();
  if (workers <= 0) return;
  // One buffer more than the workers: the reader fills it while they count.
  for (int k = 0; k <= workers; ++k) free_.emplace_back(bufferBytes);
  for (int k = 0; k < workers; ++k) tallies_.push_back(std::make_unique<ReferenceTally>(table));
  try {
    for (int k = 0; k < workers; ++k) threads_.emplace_back([this, k] { Work(*tallies_[k + 1]); });
  } catch (const std::system_error&) {
    // The workers that started are enough; with none, the caller counts.
  }
}

BlockTally::~BlockTally() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  handed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BlockTally::Hand(std::vector<char>& buffer, std::size_t from, std::size_t to) {
  if (threads_.empty()) {
    count_(*tallies_[0], std::span<const char>(buffer.data() + from, to - from));
    return;
  }
  std::unique_lock lock(mutex_);
  waiting_.push_back({std::move(buffer), from, to});
  handed_.notify_one();
  counted_.wait(lock, [&] { return !free_.empty(); });
  buffer = std::move(free_.back());
  free_.pop_back();
}

void BlockTally::AddToTable() {
  {
    std::unique_lock lock(mutex_);
    counted_.wait(lock, [&] { return waiting_.empty() && counting_ == 0; });
  }
  // Every block is counted and the workers wait for more: their tallies are still.
  for (std::size_t k = 1; k < tallies_.size(); ++k) tallies_[0]->Absorb(*tallies_[k]);
  tallies_[0]->AddToTable();
}

void BlockTally::Work(ReferenceTally& tally) {
  std::unique_lock lock(mutex_);
  for (;;) {
    handed_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
    if (stop_) return;
    Block block = std::move(waiting_.front());
    waiting_.pop_front();
    ++counting_;
    lock.unlock();
    count_(tally, std::span<const char>(block.buffer.data() + block.from, block.to - block.from));
    lock.lock();
    --counting_;
    free_.push_back(std::move(block.buffer));
    counted_.notify_all();
  }
}

}  // namespace vorkel
