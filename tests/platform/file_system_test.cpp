// The real file system works on regular files only: whatever else stands at a path is
// refused at once, without waiting, and left where it is.

#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace vorkel {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() {
    std::string pattern = (fs::temp_directory_path() / "vorkel-fs-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
  }
  ~FileSystemTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::string content, error;
    EXPECT_TRUE(files.ReadFile(dir + name, content, error)) << error;
    return content;
  }

  // Runs one call on a thread of its own. A call that blocks on a named pipe below the
  // directory is freed after a few seconds by opening the pipes for a moment; `blocked`
  // then says so.
  bool Guarded(const std::function<bool()>& call, bool& blocked) {
    std::signal(SIGPIPE, SIG_IGN);
    std::packaged_task<bool()> task(call);
    std::future<bool> result = task.get_future();
    std::thread worker(std::move(task));
    blocked = false;
    while (result.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      blocked = true;
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_fifo()) continue;
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
    worker.join();
    return result.get();
  }

  std::string dir;
  PosixFileSystem files;
};

TEST_F(FileSystemTest, EveryCallRefusesWhatIsNotARegularFileWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0644), 0);
  fs::create_directory(dir + "folder");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir + "socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink(dir + "pipe", dir + "link-to-pipe");
  Write("plain", "plain bytes");

  struct Kind {
    std::string path;
    std::string reason;
  };
  const Kind kinds[] = {
      {dir + "pipe", "A named pipe, not a file"},
      {dir + "link-to-pipe", "A named pipe, not a file"},
      {dir + "folder", "A directory, not a file"},
      {dir + "socket", "A socket, not a file"},
      {"/dev/null", "A device, not a file"},
  };
  struct Call {
    const char* name;
    std::function<bool(PosixFileSystem&, const std::string&, std::string&)> run;
    bool writes;  // /dev/null is only read: the tests must not write or rename it
    bool actsOnALink = false;  // a link under the name is replaced, moved or refused as a link instead
  };
  const Call calls[] = {
      {"ReadFile", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         std::string content;
         return f.ReadFile(p, content, e);
       }, false},
      {"ReadFilePrefix", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         std::string content;
         return f.ReadFilePrefix(p, 21, content, e);
       }, false},
      {"WriteFileDurably", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         return f.WriteFileDurably(p, "new", e);
       }, true, true},
      {"ReadOwnFile", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         std::string content;
         return f.ReadOwnFile(p, content, e);
       }, false, true},
      {"WriteFileAtomically", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         return f.WriteFileAtomically(p, "new", e);
       }, true},
      {"RenameFile from", [this](PosixFileSystem& f, const std::string& p, std::string& e) {
         return f.RenameFile(p, dir + "moved", e);
       }, true, true},
      {"RenameFile onto", [this](PosixFileSystem& f, const std::string& p, std::string& e) {
         return f.RenameFile(dir + "plain", p, e);
       }, true, true},
      {"RemoveFile", [](PosixFileSystem& f, const std::string& p, std::string& e) { return f.RemoveFile(p, e); },
       true, true},
  };
  for (const Kind& kind : kinds) {
    for (const Call& call : calls) {
      if (call.writes && kind.path == "/dev/null") continue;
      if (call.actsOnALink && kind.path == dir + "link-to-pipe") continue;
      std::string error;
      bool blocked = false;
      const bool ok = Guarded([&] { return call.run(files, kind.path, error); }, blocked);
      const std::string what = std::string(call.name) + " " + kind.path;
      EXPECT_FALSE(blocked) << what;
      EXPECT_FALSE(ok) << what;
      EXPECT_EQ(error, kind.reason) << what;
    }
  }
  struct stat st {};
  EXPECT_TRUE(::stat((dir + "pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(::lstat((dir + "link-to-pipe").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_TRUE(fs::is_directory(dir + "folder"));
  EXPECT_TRUE(fs::is_socket(dir + "socket"));
  EXPECT_EQ(Read("plain"), "plain bytes");
  EXPECT_FALSE(fs::exists(dir + "moved"));
  EXPECT_FALSE(fs::exists(dir + "pipe.tmp"));
  ::close(sock);
}

TEST_F(FileSystemTest, RegularFilesAndLinksToThemWork) {
  Write("target", "0123456789");
  fs::create_symlink(dir + "target", dir + "link");
  std::string content, error;
  ASSERT_TRUE(files.ReadFilePrefix(dir + "link", 4, content, error)) << error;
  EXPECT_EQ(content, "0123");
  ASSERT_TRUE(files.WriteFileDurably(dir + "fresh", "new file", error)) << error;
  EXPECT_EQ(Read("fresh"), "new file");
  // A rename or removal acts on the link; the file it names stays. So it does for a
  // link to something that is no file, or to nothing.
  ASSERT_TRUE(files.RenameFile(dir + "link", dir + "renamed", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir + "renamed"));
  fs::create_directory(dir + "folder");
  fs::create_symlink(dir + "folder", dir + "link-to-folder");
  fs::create_symlink(dir + "absent", dir + "dangling");
  ASSERT_TRUE(files.RenameFile(dir + "link-to-folder", dir + "moved-link", error)) << error;
  ASSERT_TRUE(files.RenameFile(dir + "dangling", dir + "moved-link", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir + "moved-link"));
  fs::create_symlink(dir + "folder", dir + "another-link");
  ASSERT_TRUE(files.RemoveFile(dir + "another-link", error)) << error;
  ASSERT_TRUE(files.RemoveFile(dir + "moved-link", error)) << error;
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "another-link")));
  EXPECT_TRUE(fs::is_directory(dir + "folder"));
  ASSERT_TRUE(files.RemoveFile(dir + "renamed", error)) << error;
  EXPECT_EQ(Read("target"), "0123456789");
  // Absent files: the calls' own reasons.
  EXPECT_FALSE(files.ReadFile(dir + "absent", content, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(files.RemoveFile(dir + "absent", error));
  EXPECT_EQ(error, "No such file or directory");
}

// A name the program writes may have been planted as a link to a file elsewhere (by
// another account that can write a shared directory). Every write creates the file anew
// under the name, the lock file and the files taken up again refuse such a name, and
// the file outside is never touched.
TEST_F(FileSystemTest, NothingIsWrittenThroughALink) {
  const std::string outside = dir + "outside/";
  fs::create_directory(outside);
  const std::string precious = "years of work\n";
  struct Plant {
    const char* kind;
    std::function<void(const std::string& target, const std::string& name)> make;
    std::string reason;  // of the calls that refuse it
  };
  const Plant plants[] = {
      {"symbolic link", [](const std::string& t, const std::string& n) { fs::create_symlink(t, n); },
       "A symbolic link, never followed"},
      {"hard link", [](const std::string& t, const std::string& n) { fs::create_hard_link(t, n); },
       "Also named elsewhere (a hard link)"},
  };
  struct Writing {
    const char* name;
    std::function<bool(PosixFileSystem&, const std::string&, std::string&)> run;
    std::string planted;  // the name planted, relative to the path written
  };
  const Writing writes[] = {
      {"WriteFileDurably", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         return f.WriteFileDurably(p, "new", e);
       }, ""},
      {"CreateForWriting", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         const std::unique_ptr<FileWriter> w = f.CreateForWriting(p, e);
         return w && w->Write("new", e) && w->Close(e) && f.SyncFile(p, e);
       }, ""},
      {"WriteFileAtomically onto the link", [](PosixFileSystem& f, const std::string& p, std::string& e) {
         return f.WriteFileAtomically(p, "new", e);
       }, ""},
      {"WriteFileAtomically, its temporary name planted", [](PosixFileSystem& f, const std::string& p,
                                                              std::string& e) { return f.WriteFileAtomically(p, "new", e); },
       ".tmp"},
  };
  for (const Plant& plant : plants) {
    for (const Writing& write : writes) {
      const std::string what = std::string(write.name) + ", " + plant.kind;
      const std::string target = outside + "target";
      std::ofstream(target, std::ios::binary) << precious;
      const std::string path = dir + "NAME2.NEW";
      plant.make(target, path + write.planted);
      std::string error;
      EXPECT_TRUE(write.run(files, path, error)) << what << ": " << error;
      EXPECT_EQ(Read("outside/target"), precious) << what;
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0) << what;
      EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_nlink == 1) << what;
      EXPECT_EQ(Read("NAME2.NEW"), "new") << what;
      EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".tmp"))) << what;
      fs::remove(path);
      fs::remove(target);
    }

    // The lock file and the files taken up again are opened as they stand: refused.
    const std::string target = outside + "target";
    std::ofstream(target, std::ios::binary) << precious;
    plant.make(target, dir + "VORKEL.LCK");
    const LockResult lock = files.LockFile(dir + "VORKEL.LCK");
    EXPECT_FALSE(lock.lock) << plant.kind;
    EXPECT_FALSE(lock.heldElsewhere) << plant.kind;
    EXPECT_TRUE(lock.notOwnFile) << plant.kind;
    EXPECT_EQ(lock.error, plant.reason);
    plant.make(target, dir + "CHANGES.LST");
    std::string content, error;
    EXPECT_FALSE(files.ReadOwnFile(dir + "CHANGES.LST", content, error)) << plant.kind;
    EXPECT_EQ(error, plant.reason);
    EXPECT_EQ(Read("outside/target"), precious) << plant.kind;
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir + "VORKEL.LCK"))) << plant.kind;
    fs::remove(dir + "VORKEL.LCK");
    fs::remove(dir + "CHANGES.LST");

    // A link planted under a new file's name is never put in place of a database file.
    plant.make(target, dir + "INDIV2.NEW");
    Write("INDIV2.DAT", "the database");
    EXPECT_FALSE(files.RenameOwnFile(dir + "INDIV2.NEW", dir + "INDIV2.DAT", error)) << plant.kind;
    EXPECT_EQ(error, plant.reason);
    EXPECT_EQ(Read("INDIV2.DAT"), "the database") << plant.kind;
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir + "INDIV2.NEW"))) << plant.kind;
    fs::remove(dir + "INDIV2.NEW");
    fs::remove(target);
  }
  // A file of its own is renamed as RenameFile renames it.
  Write("INDIV2.NEW", "new");
  std::string renameError;
  ASSERT_TRUE(files.RenameOwnFile(dir + "INDIV2.NEW", dir + "INDIV2.DAT", renameError)) << renameError;
  EXPECT_EQ(Read("INDIV2.DAT"), "new");
  // A file of its own is read as it is, and a lock on a fresh name works as before.
  Write("CHANGES.LST", "abcd");
  std::string content, error;
  ASSERT_TRUE(files.ReadOwnFile(dir + "CHANGES.LST", content, error)) << error;
  EXPECT_EQ(content, "abcd");
  EXPECT_FALSE(files.ReadOwnFile(dir + "absent", content, error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_TRUE(files.LockFile(dir + "VORKEL.LCK").lock);
}

TEST_F(FileSystemTest, ADirectoryFlushTheFileSystemDoesNotKeepIsNoFailure) {
  std::string error;
  EXPECT_EQ(files.SyncDirectory(dir, error), DirectoryFlush::kFlushed);
  EXPECT_TRUE(FlushDirectory(files, dir, error));
  // A directory that cannot be opened is a failure.
  EXPECT_EQ(files.SyncDirectory(dir + "absent", error), DirectoryFlush::kFailed);
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(FlushDirectory(files, dir + "absent", error));
  // procfs has no fsync: the kernel answers EINVAL, as some network and FUSE file
  // systems do for their directories.
  if (fs::is_directory("/proc/self")) {
    EXPECT_EQ(files.SyncDirectory("/proc/self", error), DirectoryFlush::kUnsupported);
    EXPECT_EQ(error, "Invalid argument");
    EXPECT_TRUE(FlushDirectory(files, "/proc/self", error));
  }
  // Only the errors that say the file system has no such flush are let pass.
  for (const int unsupported : {EINVAL, ENOTSUP, EOPNOTSUPP})
    EXPECT_EQ(DirectoryFlushFailure(unsupported), DirectoryFlush::kUnsupported) << unsupported;
  for (const int failed : {EIO, ENOSPC, EDQUOT, EBADF, EROFS})
    EXPECT_EQ(DirectoryFlushFailure(failed), DirectoryFlush::kFailed) << failed;
}

}  // namespace
}  // namespace vorkel

namespace vorkel {
namespace {

// A new file's flush starts when its writer closes it and runs while the program goes on;
// the file's SyncFile waits for that flush and fails when it failed, although a flush
// asked for afresh would answer success (the disk's error is reported once).
TEST_F(FileSystemTest, AFlushStartedAtCloseIsWaitedForAndItsFailureIsTheFiles) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> flushes = 0;
  PosixFileSystem early({}, [&](int fd) {
    released.wait();
    ++flushes;
    struct stat st {};
    ::fstat(fd, &st);
    return st.st_size == 4 ? EIO : 0;  // the four-byte file's data never reach the disk
  });
  std::string error;
  for (const auto& [name, bytes] : {std::pair{"GOOD.NEW", "twelve bytes"}, std::pair{"BAD.NEW", "four"}}) {
    std::unique_ptr<FileWriter> writer = early.CreateForWriting(dir + name, error);
    ASSERT_TRUE(writer && writer->Write(bytes, error) && writer->Close(error)) << error;
  }
  std::future<bool> good = std::async(std::launch::async, [&] {
    std::string reason;
    return early.SyncFile(dir + "GOOD.NEW", reason);
  });
  EXPECT_EQ(good.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  release.set_value();
  EXPECT_TRUE(good.get());
  EXPECT_FALSE(early.SyncFile(dir + "BAD.NEW", error));
  EXPECT_EQ(error, std::strerror(EIO));
  EXPECT_EQ(flushes, 2);
  // Each outcome is taken once; a later flush of the file is a flush of its own.
  EXPECT_TRUE(early.SyncFile(dir + "BAD.NEW", error)) << error;
  EXPECT_EQ(Read("GOOD.NEW"), "twelve bytes");
  // A file written with Finish, or never closed by a writer, has no early flush.
  Write("PLAIN.DAT", "plain");
  EXPECT_TRUE(early.SyncFile(dir + "PLAIN.DAT", error)) << error;
  EXPECT_EQ(flushes, 2);
}

// A file renamed over after its early flush began is another file: the flush waited
// for is the one of the file now at the path.
TEST_F(FileSystemTest, AnEarlyFlushBelongsToItsFileNotToItsName) {
  PosixFileSystem early({}, [](int) { return EIO; });
  std::string error;
  std::unique_ptr<FileWriter> writer = early.CreateForWriting(dir + "A.NEW", error);
  ASSERT_TRUE(writer && writer->Write("old", error) && writer->Close(error)) << error;
  Write("B.NEW", "new");
  ASSERT_TRUE(early.RenameFile(dir + "B.NEW", dir + "A.NEW", error)) << error;
  EXPECT_TRUE(early.SyncFile(dir + "A.NEW", error)) << error;
}

// A file prepared ahead is made without a name and named only as its writing begins: it
// is the file written then, whatever was put under its name meanwhile, which is cleared
// and never written through; nothing is left of a file prepared and never written.
TEST_F(FileSystemTest, APreparedFileHasNoNameUntilItIsWrittenAndIsThenTheOneWritten) {
  const std::string outside = dir + "outside/";
  fs::create_directory(outside);
  const std::string precious = "years of work\n";
  // The inode of the prepared file, found among the descriptors the process holds: a file
  // made without a name shows as "DIR/#INODE (deleted)" (a file written and removed since,
  // whose flush may still hold it, shows its own name).
  const auto preparedInode = [&]() -> ino_t {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code failed;
      const std::string target = fs::read_symlink(entry.path(), failed).string();
      if (failed || target.rfind(dir + "#", 0) != 0 || target.find("(deleted)") == std::string::npos) continue;
      struct stat st {};
      if (::stat(entry.path().c_str(), &st) == 0) return st.st_ino;
    }
    return 0;
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> meanwhile;  // between preparing and writing
  };
  const Case cases[] = {
      {"nothing there", [](const std::string&) {}},
      {"a symbolic link put there", [&](const std::string& p) { fs::create_symlink(outside + "target", p); }},
      {"a hard link put there", [&](const std::string& p) { fs::create_hard_link(outside + "target", p); }},
      {"another file put there", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "other"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(outside + "target", std::ios::binary) << precious;
    const std::string path = dir + "INDIV2.NEW";
    files.PrepareNewFile(path, 3 << 20);
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    const ino_t prepared = preparedInode();
    ASSERT_NE(prepared, 0u);
    c.meanwhile(path);
    std::string error;
    const std::unique_ptr<FileWriter> writer = files.CreateForWriting(path, error);
    ASSERT_TRUE(writer) << error;
    EXPECT_TRUE(writer->Write("new", error) && writer->Close(error)) << error;
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_ino, prepared);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(Read("INDIV2.NEW"), "new");
    EXPECT_EQ(Read("outside/target"), precious);
    // The flush started as the file was closed holds a descriptor of it until it ends,
    // under the name it was made with: it is waited for before the next look.
    EXPECT_TRUE(files.SyncFile(path, error)) << error;
    fs::remove(path);
  }

  // Prepared and never written: gone with the file system's end, nothing in the directory.
  {
    PosixFileSystem other;
    other.PrepareNewFile(dir + "MARR2.NEW", 1 << 20);
    EXPECT_NE(preparedInode(), 0u);
  }
  EXPECT_EQ(preparedInode(), 0u);
  EXPECT_FALSE(fs::exists(dir + "MARR2.NEW"));
}

}  // namespace
}  // namespace vorkel
