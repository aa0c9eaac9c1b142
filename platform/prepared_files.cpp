#include "platform/prepared_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <system_error>

#include "platform/thread_signals.h"

namespace vorkel {
namespace {

// Room is set aside a megabyte at a time, so that a stop asked for is seen soon.
constexpr std::uint64_t kReserveStep = 1 << 20;

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

PreparedFiles::Prepared::~Prepared() {
  stop.store(true, std::memory_order_relaxed);
  if (reserving.joinable()) reserving.join();
  if (fd >= 0) ::close(fd);
}

PreparedFiles::~PreparedFiles() = default;

void PreparedFiles::Prepare(const std::string& path, std::uint64_t bytes) noexcept {
  try {
    if (const auto found = files_.find(path); found != files_.end() && found->second && found->second->bytes == bytes)
      return;
    files_.erase(path);
    auto prepared = std::make_unique<Prepared>();
    prepared->bytes = bytes;
    prepared->fd = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (prepared->fd < 0) return;
    Prepared* p = prepared.get();
    auto& entry = files_[path];  // had before the thread starts, so that nothing fails after
    {
      const NewThreadsTakeNoSignals quiet;
      prepared->reserving = std::thread([p, bytes] {
        for (std::uint64_t at = 0; at < bytes && !p->stop.load(std::memory_order_relaxed); at += kReserveStep) {
          const std::uint64_t step = bytes - at < kReserveStep ? bytes - at : kReserveStep;
          // Any failure (no such support, no room) ends the reserving; the writes then
          // meet the file system as they would have.
          if (::fallocate(p->fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at), static_cast<off_t>(step)) != 0) return;
        }
      });
    }
    entry = std::move(prepared);
  } catch (const std::system_error&) {
    files_.erase(path);  // no thread to be had: the file is made as ever when written
  } catch (const std::bad_alloc&) {
    files_.erase(path);
  }
}

int PreparedFiles::Take(const std::string& path) {
  const auto found = files_.find(path);
  if (found == files_.end() || !found->second) return -1;
  std::unique_ptr<Prepared> prepared = std::move(found->second);
  files_.erase(found);
  prepared->stop.store(true, std::memory_order_relaxed);
  if (prepared->reserving.joinable()) prepared->reserving.join();
  // Named through its descriptor: the link is made only where nothing is, never through
  // a link or over a file put there.
  const std::string self = "/proc/self/fd/" + std::to_string(prepared->fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return -1;
  const int fd = prepared->fd;
  prepared->fd = -1;
  return fd;
}

}  // namespace vorkel
