#pragma once
// Files created ahead of their writing, with room for their bytes set aside on a thread
// of their own meanwhile (fallocate, the size left as it is), so that the writes find the
// file system's blocks or pages ready instead of each write getting its own. On a file
// system in memory that is most of a write's cost; elsewhere it at least finds a full
// disk before anything is written.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace vorkel {

class PreparedFiles {
 public:
  PreparedFiles() = default;
  // Stops the threads; files prepared and never taken stay where they are (closed).
  ~PreparedFiles();
  PreparedFiles(const PreparedFiles&) = delete;
  PreparedFiles& operator=(const PreparedFiles&) = delete;

  // Creates `path` (exclusively, never through a link) and starts setting aside room for
  // its first `bytes` bytes. Does nothing when a file of that name is there or it cannot
  // be created: the writing creates the file then, as ever.
  void Prepare(const std::string& path, std::uint64_t bytes);
  // The descriptor of the file prepared at `path`, open for writing, once no more room
  // is being set aside; -1 when none was prepared or the name no longer holds that file
  // just as it was made (empty, with one name). Once per file.
  int Take(const std::string& path);

 private:
  struct Prepared {
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread reserving;
  };
  static void Finish(Prepared& prepared);
  std::map<std::string, std::unique_ptr<Prepared>> files_;
};

}  // namespace vorkel
