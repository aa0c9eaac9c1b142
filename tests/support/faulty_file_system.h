#pragma once
// A file system that passes every call to another one, except chosen calls: a failing
// call answers false with a chosen reason and does nothing, and a hard stop throws
// HardStop before a mutating call does anything, as if the process had been killed
// there (the real file system keeps exactly the operations done before it).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace vorkel::testing {

enum class FileOperation {
  kRead,    // ReadFile, ReadFilePrefix, ReadOwnFile, OpenForReading
  kWrite,   // WriteFileDurably, WriteFileAtomically, CreateForWriting, CreateDirectories
  kRename,  // RenameFile, RenameOwnFile
  kRemove,  // RemoveFile
  kFlush,   // SyncDirectory, SyncFile
};
inline constexpr int kFileOperationCount = 5;

// Thrown at a hard stop; nothing in the program catches it.
struct HardStop {};

struct PathFailure {
  FileOperation operation;
  std::string name;
  std::string reason;
  bool partialWrite;
};

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // The nth call (1-based) of `operation` fails with `reason`; with `andLater`, every
  // later call of it fails too.
  void FailCall(FileOperation operation, int n, std::string reason, bool andLater = false);
  // The nth mutating call (writes, renames, removes and flushes counted together)
  // throws HardStop before it does anything. With `tornWrite`, a write stopped this way
  // leaves the first half of its content in the file, as a write cut short does (a file
  // written in pieces: the first half of its first piece).
  void StopAt(int n, bool tornWrite = false);
  // The nth call (1-based) of `operation` throws std::bad_alloc before it does anything,
  // as an allocation that fails there would: the program's own handling of a lack of
  // memory takes it from there.
  void RunOutOfMemoryAt(FileOperation operation, int n) { outOfMemoryAt_ = {operation, n}; }

  // Every call of `operation` on a path ending in `name` (for a rename, the path renamed)
  // fails with `reason`. With `partialWrite`, a failing write first leaves the first half
  // of its content in the file, as a write that runs out of space does.
  void FailPath(FileOperation operation, std::string name, std::string reason, bool partialWrite = false);
  // A file whose path ends in `name` opens as it is, but its reading fails with `reason`
  // once `bytes` bytes of it have been read, as a disk that fails in mid-file does.
  void FailReadingAfter(std::string name, std::uint64_t bytes, std::string reason) {
    readFailures_.push_back({std::move(name), bytes, std::move(reason)});
  }
  // LockFile answers that process `pid` holds the lock (0: a holder that recorded none).
  void HoldLocks(long pid) { lockHolder_ = pid; }
  // LockFile answers that the lock file cannot be created, for `reason`.
  void FailLocks(std::string reason) { lockFailure_ = std::move(reason); }
  // Every flush of a directory (not of a file) that no other failure stops fails with
  // the errno value `errorNumber`, answered as the real file system answers it: EINVAL
  // and ENOTSUP as a file system that keeps no directory flush.
  void FailDirectoryFlushes(int errorNumber) { directoryFlushErrno_ = errorNumber; }

  int Calls(FileOperation operation) const { return calls_[static_cast<int>(operation)]; }
  int MutatingCalls() const { return mutatingCalls_; }
  // One line per mutating call, e.g. "rename NAME2.DAT NAME2.OLD", in order; a flush
  // of the directory is "flush", one of a file "flush NAME2.NEW".
  const std::vector<std::string>& Log() const { return log_; }

  bool IsFile(const std::string& path) override { return inner_.IsFile(path); }
  bool IsDirectory(const std::string& path) override { return inner_.IsDirectory(path); }
  bool IsWritableDirectory(const std::string& path) override { return inner_.IsWritableDirectory(path); }
  std::optional<std::uint64_t> FileSize(const std::string& path) override { return inner_.FileSize(path); }
  std::optional<FileStamp> StampOf(const std::string& path) override { return inner_.StampOf(path); }
  std::vector<std::string> ListDirectory(const std::string& path) override { return inner_.ListDirectory(path); }
  std::string ExecutablePath() override { return inner_.ExecutablePath(); }
  std::optional<std::string> Environment(const std::string& name) override { return inner_.Environment(name); }

  bool ReadFile(const std::string& path, std::string& content, std::string& error) override;
  bool ReadOwnFile(const std::string& path, std::string& content, std::string& error) override;
  bool ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                      std::string& error) override;
  bool WriteFileAtomically(const std::string& path, const std::string& content, std::string& error) override;
  bool CreateDirectories(const std::string& path, std::string& error) override;
  bool RemoveFile(const std::string& path, std::string& error) override;
  bool WriteFileDurably(const std::string& path, const std::string& content, std::string& error) override;
  std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override;
  std::unique_ptr<FileWriter> CreateForWriting(const std::string& path, std::string& error) override;
  // As the file system beneath prepares it: a failure injected into the creation later
  // still fails it, and the file prepared is the run's to delete.
  void PrepareNewFile(const std::string& path, std::uint64_t bytes) override { inner_.PrepareNewFile(path, bytes); }
  bool SyncFile(const std::string& path, std::string& error) override;
  bool RenameFile(const std::string& from, const std::string& to, std::string& error) override;
  bool RenameOwnFile(const std::string& from, const std::string& to, std::string& error) override;
  DirectoryFlush SyncDirectory(const std::string& path, std::string& error) override;
  // Not a counted call: taking a lock changes nothing a test compares.
  LockResult LockFile(const std::string& path) override;

 private:
  // Counts the call; answers false (with `error` set) when it is to fail, by its count
  // (FailCall) or, for a call on `path`, by FailPath (an empty `path`: none applies). A
  // hard stop throws from here, after `tear` has run for a torn write; `tear` runs too
  // before a FailPath failure with `partialWrite` answers.
  bool Admit(FileOperation operation, const std::string& path, const std::string& description,
             std::string& error, const std::function<void()>& tear = {});
  // A failure set by FailPath for this call, or nullptr.
  const PathFailure* PathFailureFor(FileOperation operation, const std::string& path) const;

  FileSystem& inner_;
  std::array<int, kFileOperationCount> calls_{};
  int mutatingCalls_ = 0;
  std::vector<std::string> log_;

  struct Failure {
    FileOperation operation;
    int n;
    std::string reason;
    bool andLater;
  };
  std::vector<Failure> failures_;
  std::vector<PathFailure> pathFailures_;
  struct ReadFailure {
    std::string name;
    std::uint64_t bytes;
    std::string reason;
  };
  std::vector<ReadFailure> readFailures_;
  std::optional<long> lockHolder_;
  std::optional<std::string> lockFailure_;
  int directoryFlushErrno_ = 0;
  int stopAt_ = 0;
  std::optional<std::pair<FileOperation, int>> outOfMemoryAt_;
  bool tornWrite_ = false;
};

}  // namespace vorkel::testing
