#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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
  explicit PosixFileWriter(int fd) : fd_(fd) {}
  ~PosixFileWriter() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Write(std::string_view data, std::string& error) override {
    if (fd_ >= 0 && WriteAll(fd_, data)) return true;
    error = fd_ >= 0 ? Reason() : std::strerror(EBADF);
    return false;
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
    // Starts the writing back of every page without waiting for it; a file system that
    // cannot do that leaves it all to the flush that follows.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    const bool closed = ::close(fd_) == 0;
    if (!closed) error = Reason();
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(std::string executablePath) : executablePath_(std::move(executablePath)) {}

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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason();
    return false;
  }
  content.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    ::close(fd);
    return false;
  }
  if (st.st_size > 0) content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, static_cast<std::uint64_t>(st.st_size))));
  char buffer[65536];
  while (content.size() < maxBytes) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, maxBytes - content.size()));
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Reason();
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool PosixFileSystem::WriteFileAtomically(const std::string& path, const std::string& content,
                                          std::string& error) {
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
  if (::unlink(path.c_str()) != 0) {
    error = Reason();
    return false;
  }
  return true;
}

bool PosixFileSystem::WriteFileDurably(const std::string& path, const std::string& content, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason();
    return false;
  }
  if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
    error = Reason();
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = Reason();
    return false;
  }
  return true;
}

std::unique_ptr<FileReader> PosixFileSystem::OpenForReading(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason();
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFileReader>(fd);
}

std::unique_ptr<FileWriter> PosixFileSystem::CreateForWriting(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Reason();
    return nullptr;
  }
  return std::make_unique<PosixFileWriter>(fd);
}

bool PosixFileSystem::SyncFile(const std::string& path, std::string& error) {
  // fsync flushes the file's data whichever descriptor wrote them.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason();
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = Reason();
  ::close(fd);
  return ok;
}

bool PosixFileSystem::RenameFile(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = Reason();
    return false;
  }
  return true;
}

bool PosixFileSystem::SyncDirectory(const std::string& path, std::string& error) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason();
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = Reason();
  ::close(fd);
  return ok;
}

}  // namespace vorkel
