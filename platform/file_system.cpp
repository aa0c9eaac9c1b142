#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/text_rules.h"
#include "platform/flush_ahead.h"
#include "platform/prepared_files.h"

namespace vorkel {
namespace {

std::string Reason() { return std::strerror(errno); }

// The directory part of a path, for flushing it after a rename ("." for a bare name).
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Why a directory entry of this kind is refused, in the style of the system's own
// reasons, short enough to follow "The file INDIV2.OLD cannot be renamed to INDIV2.PRV: ".
std::string NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "A directory, not a file";
  if (S_ISFIFO(mode)) return "A named pipe, not a file";
  if (S_ISSOCK(mode)) return "A socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "A device, not a file";
  return "Not a regular file";
}

// False, with the refusal in `error`, when something other than a regular file stands at
// the path (symbolic links are followed). An absent path passes: the caller's own call
// reports it or creates the file.
bool RegularOrAbsent(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  error = NotRegular(st.st_mode);
  return false;
}

// As RegularOrAbsent, except that a symbolic link passes whatever it names: for the
// calls that act on the link itself.
bool LinkOrRegularOrAbsent(const std::string& path, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
  return RegularOrAbsent(path, error);
}

// Opens a regular file without ever waiting: opened non-blocking (so a named pipe or a
// device answers at once), checked with fstat, and only then set back to blocking for
// the reads and writes. Answers the descriptor, or -1 with the reason in `error`.
int OpenRegular(const std::string& path, int flags, std::string& error) {
  if (!RegularOrAbsent(path, error)) return -1;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int openErrno = errno;
    if (RegularOrAbsent(path, error)) error = std::strerror(openErrno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = Reason();
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = NotRegular(st.st_mode);
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    error = Reason();
    ::close(fd);
    return -1;
  }
  return fd;
}

// Why a name the program keeps for a file of its own is refused: a symbolic link, or a
// file that has other names besides (a hard link), whose content would be another's.
std::string NotOwnFile(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return kSymbolicLinkRefusal;
  if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode);
  return kHardLinkRefusal;
}

bool IsOwnFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

// Takes the name `path` for a new file: whatever stands there that may be replaced (a
// regular file, or a symbolic link whatever it names) is removed, which deletes that one
// name and never the file a link names. Something else (a named pipe, a socket, a device,
// a directory) is refused and left as it is.
bool ClearName(const std::string& path, std::string& error) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    error = Reason();
    return false;
  }
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    error = NotRegular(st.st_mode);
    return false;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = Reason();
    return false;
  }
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_ino == b.st_ino && a.st_dev == b.st_dev; }

// The name `name` in the directory open as `dirFd` still names the file open as `fd`.
bool NameIsFile(int dirFd, const std::string& name, int fd) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(open, named);
}

// The process id a lock file holds (its first line in decimal), or 0.
long RecordedPid(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  long pid = 0;
  for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i) {
    pid = pid * 10 + (buffer[i] - '0');
    if (pid > 1'000'000'000) return 0;
  }
  return pid;
}

// The lock keeps its directory open, so that the lock file is deleted where it is even
// when the directory was moved or renamed meanwhile.
class PosixFileLock : public FileLock {
 public:
  PosixFileLock(int dirFd, std::string name, int fd) : dirFd_(dirFd), name_(std::move(name)), fd_(fd) {}
  PosixFileLock(const PosixFileLock&) = delete;
  PosixFileLock& operator=(const PosixFileLock&) = delete;
  // The file is deleted while it is still locked, and only when it is still the locked
  // file; a process that opened it meanwhile finds, once it has the lock, that the name
  // no longer names it, and starts again.
  ~PosixFileLock() override {
    if (NameIsFile(dirFd_, name_, fd_)) ::unlinkat(dirFd_, name_.c_str(), 0);
    ::close(fd_);
    ::close(dirFd_);
  }

 private:
  int dirFd_;
  std::string name_;
  int fd_;
};

class PosixFileReader : public FileReader {
 public:
  explicit PosixFileReader(int fd) : fd_(fd) {}
  ~PosixFileReader() override { ::close(fd_); }

  bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return true;
      }
      if (errno == EINTR) continue;
      error = Reason();
      return false;
    }
  }

 private:
  int fd_;
};

class PosixFileWriter : public FileWriter {
 public:
  PosixFileWriter(int fd, FlushAhead& flushAhead) : fd_(fd), flushAhead_(flushAhead) {}
  ~PosixFileWriter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Write(std::string_view data, std::string& error) override {
    if (fd_ < 0 || !WriteAll(fd_, data)) {
      error = fd_ >= 0 ? Reason() : std::strerror(EBADF);
      return false;
    }
    // Every few megabytes the pages written are set on their way to the disk, so that a
    // large file is mostly there by the time it is flushed.
    written_ += data.size();
    if (written_ - started_ >= kStartEvery) {
      ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                        SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
    return true;
  }
  bool Finish(std::string& error) override {
    if (fd_ < 0) {
      error = std::strerror(EBADF);
      return false;
    }
    const bool synced = ::fsync(fd_) == 0;
    if (!synced) error = Reason();
    const bool closed = ::close(fd_) == 0;
    if (synced && !closed) error = Reason();
    fd_ = -1;
    return synced && closed;
  }
  bool Close(std::string& error) override {
    if (fd_ < 0) {
      error = std::strerror(EBADF);
      return false;
    }
    // Starts the writing back of every page without waiting for it, and the flush that
    // SyncFile will wait for; a file system that cannot do the first leaves it all to
    // the flush.
    ::sync_file_range(fd_, static_cast<off_t>(started_), 0, SYNC_FILE_RANGE_WRITE);
    flushAhead_.Start(fd_);
    const bool closed = ::close(fd_) == 0;
    if (!closed) error = Reason();
    fd_ = -1;
    return closed;
  }

 private:
  static constexpr std::uint64_t kStartEvery = 2 * 1024 * 1024;
  int fd_;
  FlushAhead& flushAhead_;
  std::uint64_t written_ = 0;  // bytes written so far
  std::uint64_t started_ = 0;  // bytes whose writing to disk has been started
};

}  // namespace

PosixFileSystem::PosixFileSystem(std::string executablePath, std::function<int(int)> flushAhead)
    : executablePath_(std::move(executablePath)),
      flushAhead_(std::make_unique<FlushAhead>(std::move(flushAhead))),
      prepared_(std::make_unique<PreparedFiles>()) {}

PosixFileSystem::~PosixFileSystem() = default;

bool PosixFileSystem::IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::IsWritableDirectory(const std::string& path) {
  return IsDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::optional<std::uint64_t> PosixFileSystem::FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

std::optional<FileStamp> PosixFileSystem::StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  stamp.changedNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  return stamp;
}

std::vector<std::string> PosixFileSystem::ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string PosixFileSystem::ExecutablePath() {
  if (!executablePath_.empty()) return executablePath_;
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<std::string> PosixFileSystem::Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool PosixFileSystem::ReadFile(const std::string& path, std::string& content, std::string& error) {
  return ReadFilePrefix(path, std::numeric_limits<std::uint64_t>::max(), content, error);
}

bool PosixFileSystem::ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                                     std::string& error) {
  const int fd = OpenRegular(path, O_RDONLY, error);
  if (fd < 0) return false;
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
  PosixFileReader reader(fd);
  content.clear();
  if (sized) content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, static_cast<std::uint64_t>(st.st_size))));
  char buffer[65536];
  while (content.size() < maxBytes) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, maxBytes - content.size()));
    std::size_t got = 0;
    if (!reader.Read(buffer, want, got, error)) return false;
    if (got == 0) break;
    content.append(buffer, got);
  }
  return true;
}

bool PosixFileSystem::WriteFileAtomically(const std::string& path, const std::string& content,
                                          std::string& error) {
  // The file is replaced by a rename, which would quietly put a regular file in the
  // place of whatever stands there.
  if (!RegularOrAbsent(path, error)) return false;
  const std::string temporary = path + ".tmp";
  if (!WriteFileDurably(temporary, content, error) || !RenameFile(temporary, path, error)) {
    ::unlink(temporary.c_str());
    return false;
  }
  std::string ignored;
  SyncDirectory(ParentOf(path), ignored);
  return true;
}

bool PosixFileSystem::CreateDirectories(const std::string& path, std::string& error) {
  std::string partial;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    const auto slash = path.find('/', pos);
    partial = path.substr(0, slash == std::string::npos ? path.size() : slash);
    if (!partial.empty() && !IsDirectory(partial) && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
      error = Reason();
      return false;
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return true;
}

bool PosixFileSystem::RemoveFile(const std::string& path, std::string& error) {
  // unlink acts on a link itself, whatever it names.
  if (!LinkOrRegularOrAbsent(path, error)) return false;
  if (::unlink(path.c_str()) != 0) {
    error = Reason();
    return false;
  }
  return true;
}

bool PosixFileSystem::WriteFileDurably(const std::string& path, const std::string& content, std::string& error) {
  const std::unique_ptr<FileWriter> writer = CreateForWriting(path, error);
  return writer && writer->Write(content, error) && writer->Finish(error);
}

std::unique_ptr<FileReader> PosixFileSystem::OpenForReading(const std::string& path, std::string& error) {
  const int fd = OpenRegular(path, O_RDONLY, error);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixFileReader>(fd);
}

void PosixFileSystem::PrepareNewFile(const std::string& path, std::uint64_t bytes) {
  prepared_->Prepare(path, bytes);
}

std::unique_ptr<FileWriter> PosixFileSystem::CreateForWriting(const std::string& path, std::string& error) {
  // Never written in place: a link planted under the name (symbolic or hard) would carry
  // the bytes to a file outside the directory. The name is cleared and the file created
  // anew, exclusively and without following a link, so that a link put there in between
  // makes the creation fail instead.
  if (!ClearName(path, error)) return nullptr;
  // The file prepared for it, when there is one, takes the name as exclusively.
  if (const int prepared = prepared_->Take(path); prepared >= 0)
    return std::make_unique<PosixFileWriter>(prepared, *flushAhead_);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno == EEXIST || errno == ELOOP ? "Another file was put under its name while it was being created"
                                              : Reason();
    return nullptr;
  }
  return std::make_unique<PosixFileWriter>(fd, *flushAhead_);
}

bool PosixFileSystem::ReadOwnFile(const std::string& path, std::string& content, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    struct stat st {};
    if (errno == ELOOP && ::lstat(path.c_str(), &st) == 0)
      error = NotOwnFile(st);
    else if (const int openErrno = errno; RegularOrAbsent(path, error))
      error = std::strerror(openErrno);
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !IsOwnFile(st)) {
    error = known ? NotOwnFile(st) : Reason();
    ::close(fd);
    return false;
  }
  PosixFileReader reader(fd);
  content.clear();
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    if (!reader.Read(buffer, sizeof buffer, got, error)) return false;
    if (got == 0) return true;
    content.append(buffer, got);
  }
}

bool PosixFileSystem::SyncFile(const std::string& path, std::string& error) {
  // fsync flushes the file's data whichever descriptor wrote them. A flush started when
  // the file was closed is waited for first, and its failure is the file's: the error
  // it took is not reported again to this descriptor.
  const int fd = OpenRegular(path, O_RDONLY, error);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (const std::optional<int> ahead = flushAhead_->Wait(st.st_dev, st.st_ino); ahead && *ahead != 0) {
      error = std::strerror(*ahead);
      ::close(fd);
      return false;
    }
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = Reason();
  ::close(fd);
  return ok;
}

bool PosixFileSystem::RenameFile(const std::string& from, const std::string& to, std::string& error) {
  // Both names must be regular files, symbolic links (which rename acts on, never on
  // what they name) or, for the target, absent: a rename never moves a special file,
  // nor replaces one.
  if (!LinkOrRegularOrAbsent(from, error) || !LinkOrRegularOrAbsent(to, error)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = Reason();
    return false;
  }
  return true;
}

bool PosixFileSystem::RenameOwnFile(const std::string& from, const std::string& to, std::string& error) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) == 0 && !IsOwnFile(st)) {
    error = NotOwnFile(st);
    return false;
  }
  return RenameFile(from, to, error);
}

DirectoryFlush DirectoryFlushFailure(int errorNumber) {
  // EOPNOTSUPP is ENOTSUP on Linux, but not everywhere.
  if (errorNumber == EINVAL || errorNumber == ENOTSUP || errorNumber == EOPNOTSUPP)
    return DirectoryFlush::kUnsupported;
  return DirectoryFlush::kFailed;
}

bool FlushDirectory(FileSystem& fs, const std::string& path, std::string& error) {
  return fs.SyncDirectory(path, error) != DirectoryFlush::kFailed;
}

DirectoryFlush PosixFileSystem::SyncDirectory(const std::string& path, std::string& error) {
  // A directory that cannot be opened is a failure whatever its file system.
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason();
    return DirectoryFlush::kFailed;
  }
  DirectoryFlush result = DirectoryFlush::kFlushed;
  if (::fsync(fd) != 0) {
    const int flushErrno = errno;
    error = std::strerror(flushErrno);
    result = DirectoryFlushFailure(flushErrno);
  }
  ::close(fd);
  return result;
}

LockResult PosixFileSystem::LockFile(const std::string& path) {
  LockResult result;
  const std::string name = BaseName(path);
  const int dirFd = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    result.error = Reason();
    return result;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Non-blocking, so that a named pipe under the lock file's name answers at once.
    // The lock file is opened as it stands (a lock held by another run must be found
    // there), so a link under its name is refused rather than followed: the run's
    // process id would be written into the file it names.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    bool writable = true;
    if (fd < 0 && errno == EACCES) {
      // A lock file of another user's: it can still be locked, only not written.
      fd = ::openat(dirFd, name.c_str(), O_RDONLY | kFlags);
      writable = false;
    }
    if (fd < 0) {
      struct stat st {};
      const int openErrno = errno;
      const bool link = openErrno == ELOOP && ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      result.error = link ? NotOwnFile(st) : std::strerror(openErrno);
      result.notOwnFile = link;
      break;
    }
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISREG(st.st_mode) && st.st_nlink == 0) {
      ::close(fd);  // deleted by the holder before as it let go; open the one there now
      continue;
    }
    if (!known || !IsOwnFile(st)) {
      result.error = known ? NotOwnFile(st) : Reason();
      result.notOwnFile = known && S_ISREG(st.st_mode);  // a hard link
      ::close(fd);
      break;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        result.heldElsewhere = true;
        result.holderPid = RecordedPid(fd);
      } else {
        result.error = Reason();
      }
      ::close(fd);
      break;
    }
    if (!NameIsFile(dirFd, name, fd)) {
      ::close(fd);  // deleted by the holder before; lock the file that is there now
      continue;
    }
    // Without the process id in it the lock excludes all the same; another run only
    // cannot say who holds it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (writable && ::ftruncate(fd, 0) == 0) {
      const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
      (void)written;
    }
    result.lock = std::make_unique<PosixFileLock>(dirFd, name, fd);
    return result;
  }
  if (!result.heldElsewhere && result.error.empty()) result.error = "the lock file keeps being replaced";
  ::close(dirFd);
  return result;
}

}  // namespace vorkel
