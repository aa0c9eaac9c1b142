// The file system in memory that the fuzz targets run the program on answers every call
// the program makes as the real one does, so that what the targets check holds on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace vorkel::testing {
namespace {

// One step, run on a file system whose root is `root` (a path without a trailing "/");
// answers what the calls answered, as text.
using Step = std::function<std::string(FileSystem&, const std::string& root)>;

// Gives one character per result, in the order listed, so true, false, true becomes "101". A
// braced list is evaluated from left to right, so calls that change the file system run in the
// order they are written and later ones see what earlier ones did.
std::string Answers(std::initializer_list<bool> results) {
  std::string text;
  for (bool ok : results) text += ok ? '1' : '0';
  return text;
}

TEST(MemoryFileSystem, AnswersAsThePosixFileSystemDoes) {
  std::string e;  // reasons differ in wording only where both fail
  std::string content;
  // The steps form one sequence: each works on the tree the steps before it left, so moving or
  // dropping one changes what later ones meet. No expected answers are written down; what the disk
  // answers is the expectation.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"write into a directory, a missing one, over a directory",
       [&](FileSystem& fs, const std::string& r) {
         // Leaves a with five bytes ("alpha") and b with four ("beta"), which the next three steps
         // rely on.
         return Answers({fs.WriteFileDurably(r + "/d/a", "alpha", e), fs.WriteFileDurably(r + "/none/a", "x", e),
                         fs.WriteFileDurably(r + "/d", "x", e), fs.WriteFileAtomically(r + "/d/b", "beta", e)});
       }},
      {"files and directories told apart, sizes",
       [&](FileSystem& fs, const std::string& r) {
         // The same file and directory are also named with a trailing slash, a doubled slash and
         // "/./", spellings the disk accepts.
         return Answers({fs.IsFile(r + "/d/a"), fs.IsFile(r + "/d"), fs.IsDirectory(r + "/d"),
                         fs.IsDirectory(r + "/d/a"), fs.IsDirectory(r + "/d/"), fs.IsFile(r + "/d//a"),
                         fs.IsFile(r + "/d/./a"), fs.FileSize(r + "/d/b") == 4u, !fs.FileSize(r + "/d")});
       }},
      {"reads: whole, a prefix, a missing file, a directory",
       [&](FileSystem& fs, const std::string& r) {
         // The text read is appended only after the call has filled it, because the concatenation
         // takes `content` by reference.
         std::string text = Answers({fs.ReadFile(r + "/d/a", content, e)}) + content;
         text += Answers({fs.ReadFilePrefix(r + "/d/a", 3, content, e)}) + content;
         // Asks for 99 bytes where the file has five.
         text += Answers({fs.ReadFilePrefix(r + "/d/a", 99, content, e)}) + content;
         // Only success or failure counts here; what a failed read leaves in `content` is not
         // compared.
         return text + Answers({fs.ReadFile(r + "/d/none", content, e), fs.ReadFile(r + "/d", content, e)});
       }},
      {"renames: onto an existing file, of a missing file, into a missing directory, onto itself",
       [&](FileSystem& fs, const std::string& r) {
         // The first rename takes a away, so the second has no source. The last two answers show
         // whether a is gone and b still holds "alpha" after the renames that follow.
         return Answers({fs.RenameFile(r + "/d/a", r + "/d/b", e), fs.RenameFile(r + "/d/a", r + "/d/c", e),
                         fs.RenameFile(r + "/d/b", r + "/none/b", e), fs.RenameFile(r + "/d/b", r + "/d/b", e),
                         fs.IsFile(r + "/d/a"), fs.ReadFile(r + "/d/b", content, e) && content == "alpha"});
       }},
      {"directories: nested, over a file; removals of a file, a missing one, a directory",
       [&](FileSystem& fs, const std::string& r) {
         // Here b is still a file, so a directory cannot be made below it. By the time x is to be
         // removed it holds y and y/f.
         return Answers({fs.CreateDirectories(r + "/d/x/y", e), fs.IsDirectory(r + "/d/x"),
                         fs.CreateDirectories(r + "/d/b/z", e), fs.WriteFileDurably(r + "/d/x/y/f", "", e),
                         fs.RemoveFile(r + "/d/b", e), fs.RemoveFile(r + "/d/b", e), fs.RemoveFile(r + "/d/x", e),
                         fs.SyncDirectory(r + "/d", e) == DirectoryFlush::kFlushed,
                         fs.SyncDirectory(r + "/none", e) == DirectoryFlush::kFailed});
       }},
      {"listing",
       [&](FileSystem& fs, const std::string& r) {
         fs.WriteFileDurably(r + "/d/NAME2.DAT", "", e);
         std::vector<std::string> names = fs.ListDirectory(r + "/d/");
         // A directory is listed in no fixed order on disk, so the names are sorted before they
         // are compared.
         std::sort(names.begin(), names.end());
         std::string text;
         for (const std::string& name : names) text += name + ";";
         return text + Answers({fs.ListDirectory(r + "/none").empty()});
       }},
      {"stamps: a rename keeps the file and its modification time and moves its change time on; a write moves both",
       [&](FileSystem& fs, const std::string& r) {
         // Longer than a tick of the coarsest clock a file system keeps its times by.
         const auto tick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(25)); };
         fs.WriteFileDurably(r + "/d/s", "one", e);
         // Inode numbers and times differ between file systems, so the step answers only how its
         // own stamps compare with each other.
         const std::optional<FileStamp> before = fs.StampOf(r + "/d/s");
         tick();
         fs.RenameFile(r + "/d/s", r + "/d/t", e);
         const std::optional<FileStamp> renamed = fs.StampOf(r + "/d/t");
         tick();
         fs.WriteFileDurably(r + "/d/t", "two", e);
         const std::optional<FileStamp> written = fs.StampOf(r + "/d/t");
         // Returns before a stamp that was not given is dereferenced below.
         if (!before || !renamed || !written) return std::string("missing");
         return Answers({renamed->inode == before->inode, renamed->modifiedNanoseconds == before->modifiedNanoseconds,
                         renamed->changedNanoseconds != before->changedNanoseconds,
                         written->modifiedNanoseconds != renamed->modifiedNanoseconds,
                         written->changedNanoseconds != renamed->changedNanoseconds,
                         fs.StampOf(r + "/d/t") == written});
       }},
      {"locks: a second one is refused while the first is held; letting go deletes the file",
       [&](FileSystem& fs, const std::string& r) {
         LockResult first = fs.LockFile(r + "/d/VORKEL.LCK");
         const LockResult second = fs.LockFile(r + "/d/VORKEL.LCK");
         // Process numbers need not agree, so the holder's is only tested for being positive.
         const bool held = first.lock && !second.lock && second.heldElsewhere && second.holderPid > 0;
         // Must come before the answers below, which look whether the lock file is still there.
         first.lock.reset();
         return Answers({held, fs.IsFile(r + "/d/VORKEL.LCK"), fs.LockFile(r + "/none/VORKEL.LCK").lock != nullptr});
       }},
  };

  TempDir dir;
  dir.MakeDirectory("d");
  PosixFileSystem posix;
  MemoryFileSystem memory, recording;  // the second records for power cuts
  memory.MakeDirectory("/d");
  recording.MakeDirectory("/d");
  // Switched on before the first step, so the whole sequence runs while recording.
  recording.RecordDurability();
  // Drops the final slash, since the steps add their own; the file systems in memory use an empty
  // root, giving "/d/a".
  const std::string posixRoot = dir.Path().substr(0, dir.Path().size() - 1);
  for (const auto& [what, step] : steps) {
    const std::string onDisk = step(posix, posixRoot);
    // A difference does not stop the loop, so later steps still run, though they may then differ
    // only as a consequence.
    EXPECT_EQ(step(memory, ""), onDisk) << what;
    EXPECT_EQ(step(recording, ""), onDisk) << what << " (recording)";
  }
}

}  // namespace
}  // namespace vorkel::testing
