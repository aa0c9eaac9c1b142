/*
 * Gives a test its own directory below the system's temporary path, with helpers to fill it, read
 * it back and compare its states. The constructor creates the directory and stores its path with a
 * closing slash, and the other methods append names to that path directly. Snapshot reads the
 * regular files through Read, and SnapshotChanges compares two such maps.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorkel::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vorkel-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in the buffer itself, so afterwards pattern holds the name of
  // the real directory.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ignored;
  // If a test took away the owner's rights to the directory, remove_all could not empty it. The
  // error code keeps a failure from throwing out of the destructor.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  const fs::path file = path_ + name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ + name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path_ + name);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(const std::string& name) const { return fs::exists(path_ + name); }

std::string TempDir::MakeDirectory(const std::string& name) const {
  fs::create_directories(path_ + name);
  std::string dir = path_ + name;
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::map<std::string, std::string> TempDir::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), path_).string();
    files[relative] = Read(relative);
  }
  return files;
}

std::string SnapshotChanges(const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after) {
  std::string changes;
  const auto size = [](const std::string& bytes) { return " (" + std::to_string(bytes.size()) + " bytes)\n"; };
  // Maps run in name order, so equal differences give the same text; removals follow additions and
  // changes.
  for (const auto& [name, bytes] : after) {
    const auto was = before.find(name);
    if (was == before.end())
      changes += "added " + name + size(bytes);
    else if (was->second != bytes)
      changes += "changed " + name + size(bytes);
  }
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) changes += "removed " + name + size(bytes);
  return changes;
}

}  // namespace vorkel::testing
