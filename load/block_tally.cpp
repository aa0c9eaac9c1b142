#include "load/block_tally.h"

#include <string_view>
#include <system_error>
#include <utility>

#include "platform/thread_signals.h"

namespace vorkel {
namespace {

// Two counting workers keep up with one thread reading: counting a block takes longer
// than reading it.
int WorkersForThisMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 4 ? 2 : cores >= 2 ? 1 : 0;
}

}  // namespace

BlockTally::BlockTally(NameTable& table, CountBlock count, std::size_t bufferBytes, ContentChecksum* checksum,
                       int workers)
    : table_(table), count_(std::move(count)), checksum_(checksum), bufferBytes_(bufferBytes) {
  if (workers < 0) workers = WorkersForThisMachine();
  if (workers <= 0) return;
  // The tallies and the one extra buffer are had here, on the calling thread, so that a
  // want of memory ends the load as anywhere else and never on a worker. With the
  // reader's two buffers, two blocks are worked on while the third is read: enough for
  // the counting to keep up, with little memory.
  tallies_.resize(static_cast<std::size_t>(workers));
  for (std::unique_ptr<ReferenceTally>& tally : tallies_) tally = std::make_unique<ReferenceTally>(table_);
  free_.emplace_back(bufferBytes_);
  threads_.reserve(static_cast<std::size_t>(workers) + 1);
  try {
    const NewThreadsTakeNoSignals quiet;
    if (checksum_) threads_.emplace_back([this] { Checksum(); });
    for (int k = 0; k < workers; ++k) threads_.emplace_back([this, k] { Count(*tallies_[static_cast<std::size_t>(k)]); });
  } catch (...) {
    // Without a thread of each kind the caller does it all.
    const std::size_t needed = checksum_ ? 2 : 1;
    if (threads_.size() < needed) {
      {
        std::lock_guard lock(mutex_);
        stop_ = true;
      }
      handed_.notify_all();
      for (std::thread& thread : threads_) thread.join();
      threads_.clear();
      tallies_.clear();
      free_.clear();
      ready_ = 0;
      stop_ = false;
    }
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

void BlockTally::Hand(std::vector<char>& buffer, std::size_t bytes, std::size_t from) {
  if (threads_.empty()) {
    if (checksum_) checksum_->Feed(std::string_view(buffer.data(), bytes));
    if (tallies_.empty()) tallies_.push_back(std::make_unique<ReferenceTally>(table_));
    count_(*tallies_[0], std::span<const char>(buffer.data() + from, bytes - from));
    return;
  }
  std::unique_lock lock(mutex_);
  const auto block = blocks_.insert(blocks_.end(), Block{std::move(buffer), bytes, from, checksum_ ? 2 : 1});
  toCount_.push_back(block);
  if (checksum_) toChecksum_.push_back(block);
  handed_.notify_all();
  finished_.wait(lock, [&] { return !free_.empty(); });
  buffer = std::move(free_.back());
  free_.pop_back();
}

void BlockTally::AddToTable(std::span<const std::int32_t> order) {
  {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return blocks_.empty() && ready_ == threads_.size(); });
  }
  // Every block is done and the workers wait for more: their tallies are still.
  ReferenceTally* sum = nullptr;
  for (const std::unique_ptr<ReferenceTally>& tally : tallies_) {
    if (!tally) continue;
    if (sum)
      sum->Absorb(*tally);
    else
      sum = tally.get();
  }
  if (sum) sum->AddToTable(order);
}

void BlockTally::Finished(std::list<Block>::iterator block) {
  if (--block->unfinished > 0) return;
  free_.push_back(std::move(block->buffer));
  blocks_.erase(block);
  finished_.notify_all();
}

void BlockTally::Ready() {
  std::lock_guard lock(mutex_);
  ++ready_;
  finished_.notify_all();
}

void BlockTally::Count(ReferenceTally& tally) {
  Ready();
  std::unique_lock lock(mutex_);
  for (;;) {
    handed_.wait(lock, [&] { return stop_ || !toCount_.empty(); });
    if (stop_) return;
    const auto block = toCount_.front();
    toCount_.pop_front();
    lock.unlock();
    count_(tally, std::span<const char>(block->buffer.data() + block->from, block->bytes - block->from));
    lock.lock();
    Finished(block);
  }
}

void BlockTally::Checksum() {
  Ready();
  std::unique_lock lock(mutex_);
  for (;;) {
    handed_.wait(lock, [&] { return stop_ || !toChecksum_.empty(); });
    if (stop_) return;
    const auto block = toChecksum_.front();
    toChecksum_.pop_front();
    lock.unlock();
    checksum_->Feed(std::string_view(block->buffer.data(), block->bytes));
    lock.lock();
    Finished(block);
  }
}

}  // namespace vorkel
