#include "platform/prepared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace vorkel {
namespace {

// Room is set aside a megabyte at a time, so that a stop asked for is seen soon.
constexpr std::uint64_t kReserveStep = 1 << 20;

}  // namespace

PreparedFiles::~PreparedFiles() {
  for (auto& [path, prepared] : files_) {
    Finish(*prepared);
    ::close(prepared->fd);
  }
}

void PreparedFiles::Finish(Prepared& prepared) {
  prepared.stop.store(true, std::memory_order_relaxed);
  if (prepared.reserving.joinable()) prepared.reserving.join();
}

void PreparedFiles::Prepare(const std::string& path, std::uint64_t bytes) {
  if (files_.count(path) != 0) return;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  auto prepared = std::make_unique<Prepared>();
  prepared->fd = fd;
  Prepared* p = prepared.get();
  try {
    prepared->reserving = std::thread([p, bytes] {
      for (std::uint64_t at = 0; at < bytes && !p->stop.load(std::memory_order_relaxed); at += kReserveStep) {
        const std::uint64_t step = bytes - at < kReserveStep ? bytes - at : kReserveStep;
        // Any failure (no such support, no room) ends the reserving; the writes then
        // meet the file system as they would have.
        if (::fallocate(p->fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at), static_cast<off_t>(step)) != 0) return;
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the file is taken as it is, with no room set aside.
  }
  files_.emplace(path, std::move(prepared));
}

int PreparedFiles::Take(const std::string& path) {
  const auto found = files_.find(path);
  if (found == files_.end()) return -1;
  std::unique_ptr<Prepared> prepared = std::move(found->second);
  files_.erase(found);
  Finish(*prepared);
  // The name must still hold the very file made, untouched: another account may have put
  // something else there meanwhile.
  struct stat held {}, named {};
  if (::fstat(prepared->fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
      held.st_dev == named.st_dev && held.st_ino == named.st_ino && held.st_nlink == 1 && held.st_size == 0)
    return prepared->fd;
  ::close(prepared->fd);
  return -1;
}

}  // namespace vorkel
