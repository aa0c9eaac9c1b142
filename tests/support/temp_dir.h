#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <map>
#include <string>

namespace vorkel::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, ending in "/".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Creates a subdirectory (and its parents); answers its path ending in "/".
  std::string MakeDirectory(const std::string& name) const;
  // Every regular file below the directory with its bytes, by relative path.
  std::map<std::string, std::string> Snapshot() const;

 private:
  std::string path_;
};

// How two snapshots differ, one file a line ("added NAME2.NEW (42 bytes)", "changed ...",
// "removed ..."), for a failure message that does not print whole databases; empty when
// they are the same byte for byte.
std::string SnapshotChanges(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after);

}  // namespace vorkel::testing
