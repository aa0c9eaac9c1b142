#pragma once
// A file system held in memory: files and directories by absolute path, with the
// semantics of the POSIX calls the program uses (a rename replaces its target, writing
// into a missing directory fails, a directory is not a file). Fuzz targets run whole
// programs on it thousands of times a second, and compare what they left behind.
//
// Paths are normalised before use: relative paths are taken from "/", repeated and
// trailing slashes are dropped, "." and ".." are resolved by name. A file's stamp
// changes whenever it is written; a rename keeps its inode and modification time and
// moves its change time on, as POSIX file systems do (the two times are one counter
// that every write, truncation and rename moves on). A file opened for
// reading reads what it held when it was opened, as an open descriptor does when the
// name is given to another file. Locks exclude each other within this file system; it
// must outlive the locks and writers it hands out.
//
// Durability, for power-cut tests, is off unless RecordDurability is called; until then
// every call acts at once and for good, as above. From that call on, the files as they
// stand count as on disk, and every operation that changes what a disk may hold after
// a power cut is recorded (DurabilityRecord; power_cut.h computes the states a cut
// leaves). The model is the generic POSIX one, the least a file system promises:
// - A file's data are pending until the file is flushed: SyncFile, a writer's Finish,
//   WriteFileDurably. A writer's Close flushes nothing. Files are only ever created
//   anew and appended to, so what reaches the disk of a file's pending data is a prefix
//   of them, possibly nothing.
// - A change of names (a file created, renamed, removed) is pending until its directory
//   is flushed (SyncDirectory). A file's own flush does not take its name to disk.
//   Pending changes reach the disk independently of each other, in any combination,
//   except that a change depends on every earlier change of the same name (a rename of
//   a file cannot survive without the file's creation, nor a removal without what put
//   the name there, nor a rename onto a name without the rename that freed it): the
//   changes that survive are closed under that. A rename is atomic: both of its names
//   change, or neither. A flush of a directory takes every change of a name in it to
//   disk, with what each depends on.
// - While recording, a file written anew (WriteFileDurably, CreateForWriting, the lock
//   file) is a new file (another inode) under a name first removed, as on a real disk;
//   WriteFileAtomically is a file written durably under the name with ".tmp" added,
//   renamed onto the name, and a flush of the directory. Put records a WriteFileDurably.
// - Directories are on disk as soon as they are made: the database directory exists
//   before a run, and the program makes none inside it.

#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "support/durability_record.h"

namespace vorkel::testing {

// The directory holding a normalised path ("/" for one at the root).
std::string ParentOf(const std::string& normalised);

class MemoryFileSystem : public FileSystem {
 public:
  // Starts with the root directory only. `executablePath` is what ExecutablePath
  // answers; its directory is created.
  explicit MemoryFileSystem(std::string executablePath = "/opt/vorkel/vorkel");

  // Setting up and looking: Put creates the file's directories as needed.
  void Put(const std::string& path, const std::string& content);
  void MakeDirectory(const std::string& path);
  // Every file by normalised path.
  const std::map<std::string, std::string>& Files() const { return files_; }
  // The normalised form of a path.
  static std::string Normalise(const std::string& path);

  // From now on every change is pending until flushed and recorded (see above); the
  // files as they stand are on disk.
  void RecordDurability();
  const DurabilityRecord& Durability() const { return record_; }

  bool IsFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool IsWritableDirectory(const std::string& path) override { return IsDirectory(path); }
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  std::optional<FileStamp> StampOf(const std::string& path) override;
  std::vector<std::string> ListDirectory(const std::string& path) override;
  std::string ExecutablePath() override { return executablePath_; }
  // No environment variables are set.
  std::optional<std::string> Environment(const std::string&) override { return std::nullopt; }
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
  bool SyncFile(const std::string& path, std::string& error) override;
  bool RenameFile(const std::string& from, const std::string& to, std::string& error) override;
  DirectoryFlush SyncDirectory(const std::string& path, std::string& error) override;
  LockResult LockFile(const std::string& path) override;

 private:
  class Lock;
  class Writer;

  // Whether a file may be created at the normalised path: its directory exists and no
  // directory has that name. Sets `error` when not.
  bool CanCreate(const std::string& path, std::string& error) const;

  // Stores content as a new version of the file at the normalised path.
  void Store(const std::string& path, const std::string& content);

  // While recording: appends one operation to the record.
  void Record(DiskOperation::Kind kind, const std::string& path, std::uint64_t file, std::string data = {},
              std::string target = {});
  // While recording: removes what stands under the normalised path and creates the
  // file there anew, empty, recording both. Answers the new file's inode.
  std::uint64_t CreateAnew(const std::string& path);
  std::uint64_t InodeOf(const std::string& path) const;

  std::string executablePath_;
  std::map<std::string, std::string> files_;
  std::map<std::string, FileStamp> stamps_;
  std::uint64_t nextInode_ = 1;
  std::int64_t clock_ = 0;
  std::set<std::string> locked_;
  std::set<std::string> directories_;
  bool recording_ = false;
  DurabilityRecord record_;
};

}  // namespace vorkel::testing
