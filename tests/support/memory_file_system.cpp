/*
 * Models a POSIX-like file system with maps keyed by normalised path, one for contents and one for
 * stamps, and a set of directories. A change must keep a file's content and stamp in step, since
 * the stamp carries the inode by which writers and the record tell files apart. Calls normalise
 * their path, check it, then change the maps at once; while recording they also append the disk
 * operations behind the change, in order. Locks and writers refer back to the file system and act
 * on its maps by path.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vorkel::testing {
namespace {

constexpr const char* kNoEntry = "No such file or directory";
constexpr const char* kIsDirectory = "Is a directory";
constexpr const char* kNotDirectory = "Not a directory";

}  // namespace

// A slash at 0 means a child of the root or the root itself, which is thus its own parent: /a/b
// gives /a, /a gives /, and / gives /. Loops that climb with it need an end of their own.
std::string ParentOf(const std::string& normalised) {
  const auto slash = normalised.find_last_of('/');
  return slash == 0 ? "/" : normalised.substr(0, slash);
}

// A lock on a file of the memory file system; letting it go deletes the lock file, as a
// holder does.
class MemoryFileSystem::Lock : public FileLock {
 public:
  Lock(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  ~Lock() override {
    fs_.locked_.erase(path_);
    // The file may have been removed while locked; then there is no removal left to record. The
    // inode is read before the stamp goes.
    if (fs_.recording_ && fs_.files_.count(path_) != 0)
      fs_.Record(DiskOperation::Kind::kRemove, path_, fs_.InodeOf(path_));
    fs_.files_.erase(path_);
    fs_.stamps_.erase(path_);
  }
  // A copy would release the same path a second time, perhaps after another holder has taken it.
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  MemoryFileSystem& fs_;
  std::string path_;
};

namespace {

// Reads a copy of the file's content as it was when opened.
class ContentReader : public FileReader {
 public:
  explicit ContentReader(std::string content) : content_(std::move(content)) {}
  bool Read(char* buffer, std::size_t size, std::size_t& got, std::string&) override {
    // at_ stops at the content's length, where copy yields 0 bytes and got becomes 0. Five bytes
    // through a buffer of 4 come as 4, 1, 0.
    got = content_.copy(buffer, size, at_);
    at_ += got;
    return true;
  }

 private:
  std::string content_;
  std::size_t at_ = 0;
};

}  // namespace

// Appends to a file of the memory file system while its name still names it.
class MemoryFileSystem::Writer : public FileWriter {
 public:
  Writer(MemoryFileSystem& fs, std::string path, std::uint64_t inode) : fs_(fs), path_(std::move(path)), inode_(inode) {}
  bool Write(std::string_view data, std::string& error) override {
    const auto stamp = fs_.stamps_.find(path_);
    if (stamp == fs_.stamps_.end() || stamp->second.inode != inode_) {
      error = kNoEntry;  // renamed or deleted meanwhile: not followed here
      return false;
    }
    std::string& content = fs_.files_[path_];
    content.append(data);
    if (fs_.recording_ && !data.empty()) fs_.Record(DiskOperation::Kind::kWrite, path_, inode_, std::string(data));
    stamp->second.size = content.size();
    // Empty data moves the times on too, so Finish and Close, which write nothing just to test the
    // name, leave a new modification time.
    stamp->second.modifiedNanoseconds = stamp->second.changedNanoseconds = ++fs_.clock_;
    return true;
  }
  bool Finish(std::string& error) override {
    if (!Write({}, error)) return false;
    if (fs_.recording_) fs_.Record(DiskOperation::Kind::kSyncFile, path_, inode_);
    return true;
  }
  bool Close(std::string& error) override { return Write({}, error); }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::uint64_t inode_;
};

MemoryFileSystem::MemoryFileSystem(std::string executablePath) : executablePath_(std::move(executablePath)) {
  directories_.insert("/");
  if (!executablePath_.empty()) MakeDirectory(ParentOf(Normalise(executablePath_)));
}

std::string MemoryFileSystem::Normalise(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // After a final slash start equals the length and gives one more, empty part, which is dropped.
  // a//b/../c/ becomes /a/c: the empty parts vanish and .. takes back b. At the root .. has
  // nothing to take back.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

void MemoryFileSystem::Put(const std::string& path, const std::string& content) {
  const std::string p = Normalise(path);
  MakeDirectory(ParentOf(p));
  if (recording_) {
    std::string ignored;
    WriteFileDurably(p, content, ignored);
    return;
  }
  Store(p, content);
}

void MemoryFileSystem::RecordDurability() {
  recording_ = true;
  record_ = {};
  record_.executablePath = executablePath_;
  record_.directories = directories_;
  // The inode ties a file already on disk to later operations on it, such as those of a writer
  // still appending.
  for (const auto& [path, content] : files_) record_.initialFiles[path] = {InodeOf(path), content};
}

void MemoryFileSystem::Record(DiskOperation::Kind kind, const std::string& path, std::uint64_t file,
                              std::string data, std::string target) {
  record_.operations.push_back({kind, path, std::move(target), file, std::move(data)});
}

std::uint64_t MemoryFileSystem::InodeOf(const std::string& path) const {
  const auto it = stamps_.find(path);
  return it == stamps_.end() ? 0 : it->second.inode;
}

std::uint64_t MemoryFileSystem::CreateAnew(const std::string& path) {
  // Must come before the stamp is erased, or the removal would be recorded with inode 0.
  if (files_.erase(path) != 0) Record(DiskOperation::Kind::kRemove, path, InodeOf(path));
  // Makes Store hand out a fresh inode: if the file has inode 3 and the next is 7, the record
  // shows 3 removed and 7 created.
  stamps_.erase(path);
  Store(path, "");
  const std::uint64_t inode = InodeOf(path);
  Record(DiskOperation::Kind::kCreate, path, inode);
  return inode;
}

void MemoryFileSystem::Store(const std::string& path, const std::string& content) {
  files_[path] = content;
  FileStamp& stamp = stamps_[path];
  // Zero marks a stamp the map has just made; an existing file keeps its inode, so storing over it
  // is a rewrite in place.
  if (stamp.inode == 0) stamp.inode = nextInode_++;
  stamp.size = content.size();
  stamp.modifiedNanoseconds = stamp.changedNanoseconds = ++clock_;
  stamp.device = 1;
}

void MemoryFileSystem::MakeDirectory(const std::string& path) {
  // Climbs until a directory is already there, relying on each known directory having its parents
  // known. With only the root present, /a/b inserts /a/b, then /a, and stops at /.
  for (std::string p = Normalise(path); directories_.insert(p).second; p = ParentOf(p))
    if (recording_) record_.directories.insert(p);
}

bool MemoryFileSystem::IsFile(const std::string& path) {
  return !path.empty() && files_.count(Normalise(path)) != 0;
}

bool MemoryFileSystem::IsDirectory(const std::string& path) {
  // Without the first test an empty path would normalise to the root and count as a directory.
  return !path.empty() && directories_.count(Normalise(path)) != 0;
}

std::optional<std::uint64_t> MemoryFileSystem::FileSize(const std::string& path) {
  const auto it = files_.find(Normalise(path));
  if (it == files_.end()) return std::nullopt;
  return it->second.size();
}

std::optional<FileStamp> MemoryFileSystem::StampOf(const std::string& path) {
  const auto it = stamps_.find(Normalise(path));
  if (it == stamps_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> MemoryFileSystem::ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  const std::string dir = Normalise(path.empty() ? "." : path);
  if (directories_.count(dir) == 0) return names;
  const std::string prefix = dir == "/" ? "/" : dir + "/";
  const auto collect = [&](const std::string& entry) {
    // Keeps direct children: for /a, the entry /a/x gives x, while /a/b/y has a further slash and
    // /ab lacks the prefix. The length test drops the root from its own listing.
    if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0 &&
        entry.find('/', prefix.size()) == std::string::npos)
      names.push_back(entry.substr(prefix.size()));
  };
  for (const auto& [file, content] : files_) collect(file);
  for (const std::string& directory : directories_) collect(directory);
  return names;
}

bool MemoryFileSystem::ReadFile(const std::string& path, std::string& content, std::string& error) {
  return ReadFilePrefix(path, std::numeric_limits<std::uint64_t>::max(), content, error);
}

// The memory file system has no links: every file is its own.
bool MemoryFileSystem::ReadOwnFile(const std::string& path, std::string& content, std::string& error) {
  return ReadFile(path, content, error);
}

bool MemoryFileSystem::ReadFilePrefix(const std::string& path, std::uint64_t maxBytes, std::string& content,
                                      std::string& error) {
  const std::string p = Normalise(path);
  const auto it = files_.find(p);
  if (it == files_.end()) {
    error = directories_.count(p) != 0 ? kIsDirectory : kNoEntry;
    return false;
  }
  // Compared as 64-bit values first, so the huge limit from ReadFile shrinks to the file's size
  // before the cast.
  content = it->second.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, it->second.size())));
  return true;
}

bool MemoryFileSystem::CanCreate(const std::string& p, std::string& error) const {
  // An existing file passes, since callers may overwrite it. This test also settles the root,
  // which is its own parent.
  if (directories_.count(p) != 0) {
    error = kIsDirectory;
    return false;
  }
  const std::string parent = ParentOf(p);
  if (directories_.count(parent) == 0) {
    error = files_.count(parent) != 0 ? kNotDirectory : kNoEntry;
    return false;
  }
  return true;
}

bool MemoryFileSystem::WriteFileAtomically(const std::string& path, const std::string& content,
                                           std::string& error) {
  // A new file takes the name: another inode.
  const std::string p = Normalise(path);
  if (!CanCreate(p, error)) return false;
  if (recording_) {
    // As the real file system does it, so that a power cut finds its steps.
    const std::string temporary = p + ".tmp";
    if (!WriteFileDurably(temporary, content, error) || !RenameFile(temporary, p, error)) {
      std::string ignored;
      RemoveFile(temporary, ignored);
      return false;
    }
    std::string ignored;
    SyncDirectory(ParentOf(p), ignored);
    return true;
  }
  // Without this, Store would keep the old inode, and a writer open on the replaced file would go
  // on into the new one.
  stamps_.erase(p);
  Store(p, content);
  return true;
}

bool MemoryFileSystem::CreateDirectories(const std::string& path, std::string& error) {
  // Every existing part of the path must be a directory, as mkdir -p requires.
  for (std::string p = Normalise(path);; p = ParentOf(p)) {
    // The whole path is checked before anything is made, so a failure leaves no new directories
    // behind.
    if (files_.count(p) != 0) {
      error = "File exists";
      return false;
    }
    // The root is its own parent, so the climb would not end by itself.
    if (p == "/") break;
  }
  MakeDirectory(path);
  return true;
}

bool MemoryFileSystem::RemoveFile(const std::string& path, std::string& error) {
  const std::string p = Normalise(path);
  if (files_.erase(p) == 0) {
    error = directories_.count(p) != 0 ? kIsDirectory : kNoEntry;
    return false;
  }
  if (recording_) Record(DiskOperation::Kind::kRemove, p, InodeOf(p));
  stamps_.erase(p);
  return true;
}

bool MemoryFileSystem::WriteFileDurably(const std::string& path, const std::string& content, std::string& error) {
  const std::string p = Normalise(path);
  if (!CanCreate(p, error)) return false;
  if (recording_) {
    // The record gets the removal of an older file, the creation, a write if there is data, and
    // the flush; the name stays pending until its directory is flushed.
    const std::uint64_t inode = CreateAnew(p);
    Store(p, content);
    if (!content.empty()) Record(DiskOperation::Kind::kWrite, p, inode, content);
    Record(DiskOperation::Kind::kSyncFile, p, inode);
    return true;
  }
  Store(p, content);
  return true;
}

std::unique_ptr<FileReader> MemoryFileSystem::OpenForReading(const std::string& path, std::string& error) {
  const std::string p = Normalise(path);
  const auto it = files_.find(p);
  if (it == files_.end()) {
    error = directories_.count(p) != 0 ? kIsDirectory : kNoEntry;
    return nullptr;
  }
  return std::make_unique<ContentReader>(it->second);
}

std::unique_ptr<FileWriter> MemoryFileSystem::CreateForWriting(const std::string& path, std::string& error) {
  const std::string p = Normalise(path);
  if (!CanCreate(p, error)) return nullptr;
  if (recording_)
    CreateAnew(p);
  else
    Store(p, "");
  return std::make_unique<Writer>(*this, p, stamps_[p].inode);
}

bool MemoryFileSystem::SyncFile(const std::string& path, std::string& error) {
  const std::string p = Normalise(path);
  if (files_.count(p) != 0) {
    if (recording_) Record(DiskOperation::Kind::kSyncFile, p, InodeOf(p));
    return true;
  }
  error = directories_.count(p) != 0 ? kIsDirectory : kNoEntry;
  return false;
}

bool MemoryFileSystem::RenameFile(const std::string& from, const std::string& to, std::string& error) {
  const std::string source = Normalise(from), target = Normalise(to);
  const auto it = files_.find(source);
  if (it == files_.end()) {
    error = kNoEntry;
    return false;
  }
  if (!CanCreate(target, error)) return false;
  // Must return before the move: erasing the source's stamp below would otherwise take the
  // target's with it.
  if (source == target) return true;
  if (recording_) Record(DiskOperation::Kind::kRename, source, InodeOf(source), {}, target);
  std::string content = std::move(it->second);
  files_.erase(it);
  files_[target] = std::move(content);
  // The target's former inode disappears here and the source name loses its stamp below, so
  // writers still open on either file fail at their next write.
  stamps_[target] = stamps_[source];
  stamps_[target].changedNanoseconds = ++clock_;
  stamps_.erase(source);
  return true;
}

DirectoryFlush MemoryFileSystem::SyncDirectory(const std::string& path, std::string& error) {
  const std::string p = Normalise(path.empty() ? "." : path);
  if (directories_.count(p) != 0) {
    if (recording_) Record(DiskOperation::Kind::kSyncDirectory, p, 0);
    return DirectoryFlush::kFlushed;
  }
  error = kNoEntry;
  return DirectoryFlush::kFailed;
}

LockResult MemoryFileSystem::LockFile(const std::string& path) {
  LockResult result;
  const std::string p = Normalise(path);
  // Only locked_ decides: a lock file left standing without a Lock object does not keep the lock
  // from being taken.
  if (locked_.count(p) != 0) {
    result.heldElsewhere = true;
    const std::string& content = files_[p];
    // Reads the leading digits only: 123 followed by a newline builds 1, 12, 123 and ends there.
    for (std::size_t i = 0; i < content.size() && content[i] >= '0' && content[i] <= '9'; ++i)
      result.holderPid = result.holderPid * 10 + (content[i] - '0');
    return result;
  }
  if (!CanCreate(p, result.error)) return result;
  if (recording_) {
    // A lock file left standing is emptied and written in place on a real disk; taken
    // here as a new file, which changes only what a cut may leave of the lock file.
    const std::uint64_t inode = CreateAnew(p);
    // No flush is recorded, so a power cut may leave the lock file empty.
    Record(DiskOperation::Kind::kWrite, p, inode, "1\n");
  }
  Store(p, "1\n");
  locked_.insert(p);
  result.lock = std::make_unique<Lock>(*this, p);
  return result;
}

}  // namespace vorkel::testing
