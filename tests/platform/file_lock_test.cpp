// Locks and stamps of the real file system: a lock excludes every other lock on the file
// and records its holder's process id; letting it go deletes the file; a file deleted
// under a waiting locker is never locked by two at once.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/file_system.h"

namespace vorkel {
namespace {

class Directory {
 public:
  Directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorkel-lock-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~Directory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ + name, std::ios::binary | std::ios::trunc) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + name); }

 private:
  std::string path_;
};

TEST(FileLock, ALockExcludesOthersRecordsItsHolderAndIsDeletedWhenLetGo) {
  Directory dir;
  PosixFileSystem fs;
  const std::string path = dir.Path() + "VORKEL.LCK";
  LockResult first = fs.LockFile(path);
  ASSERT_TRUE(first.lock) << first.error;
  EXPECT_EQ(dir.Read("VORKEL.LCK"), std::to_string(::getpid()) + "\n");

  // Another lock on the file (another open of it, as another process makes) is refused
  // and learns who holds it.
  PosixFileSystem other;
  const LockResult second = other.LockFile(path);
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.heldElsewhere);
  EXPECT_EQ(second.holderPid, ::getpid());
  EXPECT_TRUE(second.error.empty());

  first.lock.reset();
  EXPECT_FALSE(dir.Exists("VORKEL.LCK"));
  LockResult again = other.LockFile(path);
  EXPECT_TRUE(again.lock);
}

TEST(FileLock, ALockFileLeftBehindIsTakenOverAndAMissingDirectoryIsAnError) {
  Directory dir;
  dir.Write("VORKEL.LCK", "99999999\n");  // a holder that died without deleting it
  PosixFileSystem fs;
  LockResult taken = fs.LockFile(dir.Path() + "VORKEL.LCK");
  ASSERT_TRUE(taken.lock) << taken.error;
  EXPECT_EQ(dir.Read("VORKEL.LCK"), std::to_string(::getpid()) + "\n");

  const LockResult nowhere = fs.LockFile(dir.Path() + "no/such/VORKEL.LCK");
  EXPECT_FALSE(nowhere.lock);
  EXPECT_FALSE(nowhere.heldElsewhere);
  EXPECT_EQ(nowhere.error, "No such file or directory");

  // Something other than a file under the name is refused at once and left alone.
  ASSERT_EQ(::mkfifo((dir.Path() + "PIPE.LCK").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.Path() + "DIR.LCK");
  EXPECT_EQ(fs.LockFile(dir.Path() + "PIPE.LCK").error, "A named pipe, not a file");
  EXPECT_FALSE(fs.LockFile(dir.Path() + "DIR.LCK").error.empty());
  EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() + "PIPE.LCK"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "DIR.LCK"));
}

TEST(FileLock, LockersRacingWithDeletionNeverHoldItTogether) {
  // Each letting go deletes the file while others are opening it: a locker that opened
  // the deleted file must notice and start again, or two would hold "the" lock.
  Directory dir;
  const std::string path = dir.Path() + "VORKEL.LCK";
  std::atomic<int> holders{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> taken{0};
  std::atomic<int> failed{0};  // attempts that neither took the lock nor found it held
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      PosixFileSystem fs;
      // At least 1,500 attempts each, and on until the lock was taken often enough for
      // the race to be tried (a loaded machine lets some threads win it seldom).
      for (int i = 0; i < 1500 || (taken.load() < 200 && i < 200000); ++i) {
        LockResult result = fs.LockFile(path);
        if (!result.lock) {
          if (!result.heldElsewhere) failed.fetch_add(1);
          continue;
        }
        if (holders.fetch_add(1) != 0) overlaps.fetch_add(1);
        taken.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        holders.fetch_sub(1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_GE(taken.load(), 200);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FileStamp, AWriteOrAReplacementGivesAnotherStamp) {
  Directory dir;
  PosixFileSystem fs;
  dir.Write("NAME2.DAT", "first");
  const std::optional<FileStamp> first = fs.StampOf(dir.Path() + "NAME2.DAT");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size, 5u);
  EXPECT_EQ(fs.StampOf(dir.Path() + "NAME2.DAT"), first);

  dir.Write("NAME2.DAT", "second");
  const std::optional<FileStamp> written = fs.StampOf(dir.Path() + "NAME2.DAT");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->inode, first->inode);
  EXPECT_EQ(written->size, 6u);

  // Bytes of the same size written, and the modification time set back: the change time
  // tells (after a pause longer than a tick of the file system's clock).
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  dir.Write("NAME2.DAT", "SECOND");
  struct stat st {};
  ASSERT_EQ(::stat((dir.Path() + "NAME2.DAT").c_str(), &st), 0);
  const timespec times[2] = {st.st_atim,
                             {static_cast<time_t>(written->modifiedNanoseconds / 1'000'000'000),
                              static_cast<long>(written->modifiedNanoseconds % 1'000'000'000)}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir.Path() + "NAME2.DAT").c_str(), times, 0), 0);
  const std::optional<FileStamp> setBack = fs.StampOf(dir.Path() + "NAME2.DAT");
  ASSERT_TRUE(setBack);
  EXPECT_EQ(setBack->modifiedNanoseconds, written->modifiedNanoseconds);
  EXPECT_NE(setBack->changedNanoseconds, written->changedNanoseconds);
  EXPECT_NE(setBack, written);

  dir.Write("copy", "second");
  std::filesystem::rename(dir.Path() + "copy", dir.Path() + "NAME2.DAT");
  const std::optional<FileStamp> replaced = fs.StampOf(dir.Path() + "NAME2.DAT");
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced->inode, first->inode);

  EXPECT_FALSE(fs.StampOf(dir.Path() + "missing"));
  EXPECT_FALSE(fs.StampOf(dir.Path()));
}

}  // namespace
}  // namespace vorkel
