/*
 * Runs a file's flush on a background thread and hands the result to a later caller. Start files a
 * future under the device and inode; Wait takes out the matching ones and blocks until they
 * finish. The mutex guards only that list, which the flush tasks never touch.
 */
#include "platform/flush_ahead.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include "platform/thread_signals.h"

namespace vorkel {

FlushAhead::FlushAhead(std::function<int(int)> flush) : flush_(std::move(flush)) {
  if (!flush_) flush_ = [](int fd) { return ::fsync(fd) == 0 ? 0 : errno; };
}

FlushAhead::~FlushAhead() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Waiting with the lock held cannot deadlock, since no flush task takes it.
  for (Pending& p : pending_) p.outcome.wait();
}

void FlushAhead::Start(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  std::shared_future<int> outcome;
  try {
    const NewThreadsTakeNoSignals quiet;
    outcome = std::async(std::launch::async, [flush = flush_, copy] {
                const int result = flush(copy);
                ::close(copy);
                return result;
              }).share();
  } catch (const std::system_error&) {
    ::close(copy);
  }
  if (!outcome.valid()) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  // A file flushed ahead again (written anew under the same inode) is waited for as
  // one: both outcomes count, the first failure first.
  pending_.push_back({st.st_dev, st.st_ino, std::move(outcome)});
}

std::optional<int> FlushAhead::Wait(dev_t device, ino_t inode) {
  // Matches are moved out under the lock but waited for after its release, so a slow flush does
  // not hold up Start.
  std::vector<std::shared_future<int>> found;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (auto p = pending_.begin(); p != pending_.end();) {
      if (p->device == device && p->inode == inode) {
        found.push_back(std::move(p->outcome));
        p = pending_.erase(p);
      } else {
        ++p;
      }
    }
  }
  if (found.empty()) return std::nullopt;
  int result = 0;
  // Every outcome is waited for, even after a failure: results 0, 5, 28 give 5.
  for (const std::shared_future<int>& outcome : found)
    if (const int r = outcome.get(); r != 0 && result == 0) result = r;
  return result;
}

}  // namespace vorkel
