#pragma once
// Flushes of written files started early, in the background, so that the wait for the
// disk overlaps the work that follows instead of adding to it.
//
// A large new file is written long before anything relies on it; its flush (fsync) can
// take tens of milliseconds on a disk with a write cache, and the commit would wait for
// all of it. FlushAhead starts the flush when the file is closed and keeps its outcome;
// whoever then flushes the file waits for that outcome first. A failed early flush is
// the file's failure: on Linux an fsync error is reported to one caller, so the later
// flush on a fresh descriptor could answer success although the data never reached the
// disk.

#include <sys/types.h>

#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace vorkel {

class FlushAhead {
 public:
  // `flush` flushes an open descriptor and answers 0 or an errno value; fsync by default.
  explicit FlushAhead(std::function<int(int)> flush = {});
  // Waits for every flush still under way.
  ~FlushAhead();
  FlushAhead(const FlushAhead&) = delete;
  FlushAhead& operator=(const FlushAhead&) = delete;

  // Starts flushing the file open as `fd` on a thread of its own, through a duplicate of
  // the descriptor (the caller may close its own at once). Nothing is started when the
  // duplicate or the thread cannot be had: the later flush then does all the work.
  void Start(int fd);

  // The outcome of the flush started earlier for the file (device, inode), waited for
  // and forgotten: 0 or the errno value of a failed flush; nullopt when none was started.
  std::optional<int> Wait(dev_t device, ino_t inode);

 private:
  struct Pending {
    dev_t device;
    ino_t inode;
    std::shared_future<int> outcome;
  };
  std::function<int(int)> flush_;
  std::mutex mutex_;
  std::vector<Pending> pending_;
};

}  // namespace vorkel
