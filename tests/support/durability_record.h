#pragma once
// What a memory file system recorded of a run for power-cut tests: the files on disk
// when the record began, and every operation since that changes what a disk may hold
// after the power fails (see memory_file_system.h for the model).

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorkel::testing {

struct DiskOperation {
  enum class Kind {
    kCreate,         // the name `path` is given to the new, empty file `file`
    kWrite,          // `data` appended to the file `file`
    kRename,         // the file `file` moves from the name `path` to `target` (replacing it)
    kRemove,         // the name `path` is removed
    kSyncFile,       // the data written to the file `file` are flushed to disk
    kSyncDirectory,  // the changes of names in the directory `path` are flushed to disk
  };
  Kind kind = Kind::kCreate;
  std::string path;
  std::string target;
  std::uint64_t file = 0;  // the file's inode in the memory file system
  std::string data;
};

struct DiskFile {
  std::uint64_t file = 0;
  std::string content;
};

struct DurabilityRecord {
  std::string executablePath;
  // Every file by normalised path when the record began, all of it on disk.
  std::map<std::string, DiskFile> initialFiles;
  // Every directory, on disk from the moment it was made.
  std::set<std::string> directories;
  std::vector<DiskOperation> operations;
};

}  // namespace vorkel::testing
