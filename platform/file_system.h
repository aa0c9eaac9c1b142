#pragma once
// The program's access to files. Everything goes through this interface so that tests
// can place the program anywhere and, later, make chosen operations fail.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorkel {

// A file read from its start in pieces (FileSystem::OpenForReading); closed when
// destroyed.
class FileReader {
 public:
  virtual ~FileReader() = default;
  // Reads up to `size` bytes into `buffer`; `got` is 0 only at the end of the file. On
  // failure answers false and sets `error` to the reason in words.
  virtual bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) = 0;
};

// A file written from its start in pieces (FileSystem::CreateForWriting). Finish flushes
// it to disk and closes it. Close closes it once its data are on their way to the disk,
// without waiting for them: whoever relies on the file flushes it first
// (FileSystem::SyncFile), and by then little or nothing is left to wait for. A writer
// destroyed unfinished closes the file as it stands, without flushing.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual bool Write(std::string_view data, std::string& error) = 0;
  virtual bool Finish(std::string& error) = 0;
  virtual bool Close(std::string& error) = 0;
};

// What identifies one version of a file: its size, its modification and change times
// and the file itself (inode on its device). A file written to, or replaced by another,
// has another stamp. The change time moves on at every write, truncation or rename of
// the file and no program can set it back (setting the modification time back moves it
// on too), so an equal stamp means that the file has not been written since.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  std::uint64_t inode = 0;
  std::uint64_t device = 0;
  bool operator==(const FileStamp&) const = default;
};

// An exclusive advisory lock on a file, held while this object lives. The end of the
// process releases it too, however the process ends.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The outcome of trying to take a lock.
struct LockResult {
  std::unique_ptr<FileLock> lock;  // set when the lock was taken
  bool heldElsewhere = false;      // another holder has it
  long holderPid = 0;              // the process the holder recorded in the file, 0 if unknown
  std::string error;               // why the lock file could not be used (neither of the above)
  // The lock file's name is a symbolic link or a file with other names (a hard link):
  // never written through, so the lock cannot be taken (`error` says which). No run of
  // the program leaves such a file.
  bool notOwnFile = false;
};

// What a flush of a directory's entries came to.
enum class DirectoryFlush {
  kFlushed,
  // The file system keeps no directory flush: fsync of the directory answers EINVAL or
  // ENOTSUP, as on some network, FUSE and virtual file systems. There is nothing to wait
  // for; the renames stand as that file system keeps them.
  kUnsupported,
  kFailed,  // `error` says why
};

// How a directory flush that failed with the errno value `errorNumber` is taken.
DirectoryFlush DirectoryFlushFailure(int errorNumber);

// The reasons ReadOwnFile and LockFile give for a name that is not a file of its own.
inline constexpr const char* kSymbolicLinkRefusal = "A symbolic link, never followed";
inline constexpr const char* kHardLinkRefusal = "Also named elsewhere (a hard link)";

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A non-directory entry exists at the path (any permission bits).
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // The directory may have files created in it by this process.
  virtual bool IsWritableDirectory(const std::string& path) = 0;
  // The size in bytes of a file, or nullopt when it cannot be found.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;
  // The stamp of a file (not a directory), or nullopt when it cannot be found.
  virtual std::optional<FileStamp> StampOf(const std::string& path) = 0;
  // Names of the entries of a directory (without "." and ".."); empty when unreadable.
  virtual std::vector<std::string> ListDirectory(const std::string& path) = 0;
  // The full path of the running program, or empty when it cannot be found.
  virtual std::string ExecutablePath() = 0;
  // An environment variable, or nullopt.
  virtual std::optional<std::string> Environment(const std::string& name) = 0;

  // Whole-file reads and writes. On failure they answer false and set `error` to the
  // reason in words. WriteFileAtomically replaces the file only once the new content is
  // complete and flushed to disk.
  //
  // Every call that opens, replaces, renames or removes a file works on regular files
  // only: a named pipe, socket, device or directory at the path is refused with a
  // reason such as "A named pipe, not a file", and never waited on. Reads follow
  // symbolic links (a database may live on another disk); a rename or removal acts on
  // the link itself, so the file it names is never moved or deleted; and nothing is ever
  // written through a link (see WriteFileDurably).
  virtual bool ReadFile(const std::string& path, std::string& content, std::string& error) = 0;
  // The first `maxBytes` bytes of a file (fewer when the file is shorter); nothing past
  // them is read.
  virtual bool ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                              std::string& error) = 0;
  // Reads a file the program wrote for itself in the database directory and takes up
  // again (a change list left by an earlier run, the swap journal). The name must be the
  // file's only one: a symbolic link (never followed here), a file with other names (a
  // hard link) or anything but a regular file is refused with a reason such as
  // "A symbolic link, never followed".
  virtual bool ReadOwnFile(const std::string& path, std::string& content, std::string& error) = 0;
  virtual bool WriteFileAtomically(const std::string& path, const std::string& content,
                                   std::string& error) = 0;
  virtual bool CreateDirectories(const std::string& path, std::string& error) = 0;
  virtual bool RemoveFile(const std::string& path, std::string& error) = 0;

  // Writes a whole file, created anew: what stood under the name before (a file, or a
  // link, which loses only its name) is removed first, then the file is created
  // exclusively, without following a link, written, flushed to disk and closed. Any
  // failing step answers false.
  virtual bool WriteFileDurably(const std::string& path, const std::string& content, std::string& error) = 0;
  // The same in pieces, for files too large to hold whole: OpenForReading opens a file
  // to read from its start; CreateForWriting creates a file anew as WriteFileDurably
  // does (never writing into what stood under its name, nor through a link), to be
  // written and then finished (flushed to disk and closed). They answer nullptr and set
  // `error` when the file cannot be opened or created.
  virtual std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) = 0;
  virtual std::unique_ptr<FileWriter> CreateForWriting(const std::string& path, std::string& error) = 0;
  // The file `path` is to be created by CreateForWriting later, about `bytes` long: where
  // the file system can, it is made now, without a name, and room for it is set aside
  // meanwhile; CreateForWriting gives it the name. A hint, which may do nothing.
  virtual void PrepareNewFile(const std::string& path, std::uint64_t bytes) {
    (void)path;
    (void)bytes;
  }
  // Flushes the data of a file written earlier (and closed) to disk.
  virtual bool SyncFile(const std::string& path, std::string& error) = 0;
  // Renames a file within its directory (replacing an existing target). A symbolic link
  // under either name is the link itself, whatever it names: it is moved, or replaced.
  virtual bool RenameFile(const std::string& from, const std::string& to, std::string& error) = 0;
  // The same for a file the program wrote for itself (a .NEW file put in place): `from`
  // must be its only name, so a symbolic link or a hard link planted under it is refused
  // with a reason such as "A symbolic link, never followed", never moved in. A file
  // system without links renames as RenameFile does.
  virtual bool RenameOwnFile(const std::string& from, const std::string& to, std::string& error) {
    return RenameFile(from, to, error);
  }
  // Flushes a directory's entries (the effect of renames and deletions) to disk.
  virtual DirectoryFlush SyncDirectory(const std::string& path, std::string& error) = 0;

  // Takes an exclusive lock on the file at `path`, creating it when absent, without
  // waiting: when another holder has it, answers heldElsewhere with the process id that
  // holder wrote into the file. The holder writes its own process id into the file, and
  // deletes the file when it lets the lock go. A lock is exclusive against every other
  // lock on the file, of this process or any other.
  virtual LockResult LockFile(const std::string& path) = 0;
};

class FlushAhead;
class PreparedFiles;

// The real file system through POSIX calls. `executablePath` replaces /proc/self/exe
// when not empty (tests place the program's configuration file in a directory of theirs).
// A writer's Close starts the file's flush in the background (FlushAhead), and SyncFile
// waits for it, so that the wait for the disk overlaps the work in between; `flushAhead`
// replaces fsync for those early flushes (tests make them fail).
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string executablePath = {}, std::function<int(int)> flushAhead = {});
  ~PosixFileSystem() override;

  bool IsFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsWritableDirectory(const std::string& path) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<FileStamp> StampOf(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& path) override;
  std::string ExecutablePath() override;
  std::optional<std::string> Environment(const std::string& name) override;
  bool ReadFile(const std::string& path, std::string& content, std::string& error) override;
  bool ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                      std::string& error) override;
  bool ReadOwnFile(const std::string& path, std::string& content, std::string& error) override;
  bool WriteFileAtomically(const std::string& path, const std::string& content,
                           std::string& error) override;
  bool CreateDirectories(const std::string& path, std::string& error) override;
  bool RemoveFile(const std::string& path, std::string& error) override;
  bool WriteFileDurably(const std::string& path, const std::string& content, std::string& error) override;
  std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override;
  std::unique_ptr<FileWriter> CreateForWriting(const std::string& path, std::string& error) override;
  void PrepareNewFile(const std::string& path, std::uint64_t bytes) override;
  bool SyncFile(const std::string& path, std::string& error) override;
  bool RenameFile(const std::string& from, const std::string& to, std::string& error) override;
  bool RenameOwnFile(const std::string& from, const std::string& to, std::string& error) override;
  DirectoryFlush SyncDirectory(const std::string& path, std::string& error) override;
  // flock(2) on the file. Between opening the file and locking it, the holder before may
  // have let the lock go and deleted the file; a lock on a file that is no longer at the
  // path would exclude nobody, so the path is checked to still name the locked file, and
  // the attempt is made again when it does not.
  LockResult LockFile(const std::string& path) override;

 private:
  std::string executablePath_;
  std::unique_ptr<FlushAhead> flushAhead_;
  std::unique_ptr<PreparedFiles> prepared_;
};

// Flushes a directory's entries where its file system can. Answers false, with the
// reason in `error`, only for a flush that failed: a file system that keeps no directory
// flush is no failure, as there is nothing more a program could do for it. (A file's own
// flush has no such exception: WriteFileDurably fails whenever fsync does.)
bool FlushDirectory(FileSystem& fs, const std::string& path, std::string& error);

}  // namespace vorkel
