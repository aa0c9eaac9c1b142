#pragma once
// Files made ahead of their writing, with room for their bytes set aside on a thread of
// their own meanwhile (fallocate, the size left as it is), so that the writes find the
// file system's blocks or pages ready instead of each write getting its own. On a file
// system in memory that is most of a write's cost.
//
// A file is made without a name (O_TMPFILE) in the directory it is to be written in,
// and given its name only when its writing begins: until then no failure, stop or kill
// can leave it behind, and nothing is in the directory to be seen or replaced.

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
  // Stops the threads and closes the files never named, which are gone then.
  ~PreparedFiles();
  PreparedFiles(const PreparedFiles&) = delete;
  PreparedFiles& operator=(const PreparedFiles&) = delete;

  // Makes the file `path` is to be, and starts setting aside room for its first `bytes`
  // bytes. A hint: does nothing where the file system cannot, or without a thread or
  // memory for it. A file prepared before for the same path and size is kept as it is;
  // one of another size is let go.
  void Prepare(const std::string& path, std::uint64_t bytes) noexcept;
  // The descriptor, open for writing, of the file prepared for `path`, once no more room
  // is being set aside and the file has the name `path`, which must be free (nothing is
  // ever put in place of what is there): -1 when none was prepared or it cannot be named
  // so, and the file is let go then. Once per file.
  int Take(const std::string& path);

 private:
  struct Prepared {
    int fd = -1;
    std::uint64_t bytes = 0;
    std::atomic<bool> stop{false};
    std::thread reserving;
    ~Prepared();
  };
  std::map<std::string, std::unique_ptr<Prepared>> files_;
};

}  // namespace vorkel
