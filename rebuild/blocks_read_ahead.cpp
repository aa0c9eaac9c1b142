/*
 * Passes blocks from a reader to the calling thread through up to three stages: reading, working,
 * taking. Filled buffers travel through toWork_ and read_, or through read_ alone when the reading
 * thread does the work, and Next returns each to free_ once the caller is done with it. One mutex
 * guards the queues and stop_, while reading and work run outside it. With no threads at all, Next
 * does everything itself.
 */
#include "rebuild/blocks_read_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/thread_signals.h"

namespace vorkel {

BlocksReadAhead::BlocksReadAhead(RecordBlockReader& reader, std::span<char> first, Work work, int buffers)
    : reader_(reader), work_(std::move(work)), pending_(first) {
  // The buffers are had here, so that a lack of memory is the calling thread's.
  for (int k = 0; k < std::max(buffers, 1); ++k) free_.emplace_back(reader.BufferBytes());
  const NewThreadsTakeNoSignals quiet;
  try {
    // Started before the reading thread, because ReadAll and TakeBlock ask worker_.joinable() to
    // learn who does the work, so the answer must be settled by then.
    worker_ = std::thread([this] { WorkAll(); });
  } catch (const std::system_error&) {
    // The reading thread works on each block itself.
  }
  for (;;) {
    try {
      thread_ = std::thread([this] { ReadAll(); });
      threaded_ = true;
      return;
    } catch (const std::system_error&) {
    }
    if (!worker_.joinable()) break;
    // Only one thread to be had: the reading takes it, and works on each block itself.
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
    // Needs no lock, as the worker is joined and no other thread runs yet; left true, it would
    // make the reading thread of the next try return at once.
    stop_ = false;
  }
  free_.clear();
}

BlocksReadAhead::~BlocksReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (worker_.joinable()) worker_.join();
}

void BlocksReadAhead::TakeBlock(Read& read, std::span<char> block, std::vector<char> free) {
  read.firstRecord = reader_.FirstRecord();
  if (!worker_.joinable()) work_(block, read.firstRecord);
  read.bytes = block.size();
  read.result = RecordBlockReader::Result::kBlock;
  reader_.ExchangeBuffer(free);
  read.buffer = std::move(free);
}

void BlocksReadAhead::ReadAll() {
  std::deque<Read>& next = worker_.joinable() ? toWork_ : read_;
  std::span<char> block = pending_;
  for (;;) {
    std::vector<char> free;
    {
      std::unique_lock lock(mutex_);
      // The wait is for a buffer to swap in, not for one to read into: by then the next block
      // already lies in the reader's own buffer.
      changed_.wait(lock, [&] { return stop_ || !free_.empty(); });
      if (stop_) return;
      free = std::move(free_.back());
      free_.pop_back();
    }
    Read read;
    TakeBlock(read, block, std::move(free));
    {
      std::lock_guard lock(mutex_);
      next.push_back(std::move(read));
    }
    // Wakes everyone, since the reading thread, the worker and the caller wait on the same
    // condition variable for different things.
    changed_.notify_all();
    Read last;
    last.result = reader_.Next(block, last.reason);
    if (last.result == RecordBlockReader::Result::kBlock) continue;
    {
      std::lock_guard lock(mutex_);
      next.push_back(std::move(last));
    }
    changed_.notify_all();
    return;
  }
}

void BlocksReadAhead::WorkAll() {
  for (;;) {
    Read read;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || !toWork_.empty(); });
      if (stop_) return;
      read = std::move(toWork_.front());
      toWork_.pop_front();
    }
    const bool block = read.result == RecordBlockReader::Result::kBlock;
    if (block) work_(std::span<char>(read.buffer.data(), read.bytes), read.firstRecord);
    {
      std::lock_guard lock(mutex_);
      read_.push_back(std::move(read));
    }
    changed_.notify_all();
    if (!block) return;  // the end or the failure, passed on in order
  }
}

RecordBlockReader::Result BlocksReadAhead::Next(std::span<char>& block, std::string& reason) {
  // Nothing follows the end or a failure in read_, so without this check another call would wait
  // forever.
  if (ended_) return RecordBlockReader::Result::kEnd;
  if (!threaded_) {
    if (pending_.empty()) {
      const RecordBlockReader::Result result = reader_.Next(pending_, reason);
      if (result != RecordBlockReader::Result::kBlock) {
        ended_ = true;
        return result;
      }
    }
    firstRecord_ = reader_.FirstRecord();
    work_(pending_, firstRecord_);
    block = pending_;
    pending_ = {};
    return RecordBlockReader::Result::kBlock;
  }
  Read read;
  {
    std::unique_lock lock(mutex_);
    if (!taken_.empty()) {
      // Given back before waiting: with buffers = 1 the reading thread could otherwise never pass
      // on another block, and both sides would wait for each other.
      free_.push_back(std::move(taken_));
      taken_ = {};
      changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !read_.empty(); });
    read = std::move(read_.front());
    read_.pop_front();
  }
  if (read.result != RecordBlockReader::Result::kBlock) {
    ended_ = true;
    reason = std::move(read.reason);
    return read.result;
  }
  taken_ = std::move(read.buffer);
  firstRecord_ = read.firstRecord;
  block = std::span<char>(taken_.data(), read.bytes);
  return RecordBlockReader::Result::kBlock;
}

}  // namespace vorkel
