#pragma once
// Ways another program changes a database file behind the run's back, for the tests of
// the check that the rebuild replaces only the very files it loaded.

#include <map>
#include <optional>
#include <string>

#include "support/faulty_file_system.h"

namespace vorkel::testing {

// Changes one byte of a file in place and gives it back its modification time, so that
// only its bytes and its change time tell.
void ChangeByteKeepingTime(const std::string& path, std::size_t offset);

// Changes one byte of a file in place and moves its modification time a second on, as a
// later write would.
void ChangeByteWithNewTime(const std::string& path, std::size_t offset);

// The real file system, but every file keeps the times it first showed, written to or
// not: what a clock too coarse to tell the load from a write would show.
class TimesStandStill : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  std::optional<FileStamp> StampOf(const std::string& path) override;

 private:
  std::map<std::string, FileStamp> times_;
};

}  // namespace vorkel::testing
