/*
 * Flips the lowest bit of one byte in place and then sets the file's times by hand, so that a test
 * decides what the times reveal; the stamp override reaches a similar end without touching the
 * disk, by answering remembered times.
 */
#include "support/changed_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>

namespace vorkel::testing {

void ChangeByteKeepingTime(const std::string& path, std::size_t offset) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    const char byte = static_cast<char>(file.get());
    // get() has moved the position one past the byte, and a stream that has just read must seek
    // before it writes.
    file.seekp(static_cast<std::streamoff>(offset));
    file.put(static_cast<char>(byte ^ 0x01));
  }
  // Runs after the stream has closed, since its buffered write would otherwise set a new
  // modification time.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

void ChangeByteWithNewTime(const std::string& path, std::size_t offset) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  ChangeByteKeepingTime(path, offset);
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec += 1;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::optional<FileStamp> TimesStandStill::StampOf(const std::string& path) {
  std::optional<FileStamp> stamp = FaultyFileSystem::StampOf(path);
  if (!stamp) return stamp;
  // try_emplace leaves an existing entry alone, so the first stamp's times win.
  const auto [first, added] = times_.try_emplace(path, *stamp);
  stamp->modifiedNanoseconds = first->second.modifiedNanoseconds;
  stamp->changedNanoseconds = first->second.changedNanoseconds;
  return stamp;
}

}  // namespace vorkel::testing
