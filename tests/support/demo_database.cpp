/*
 * Reads the demo database's files from the source tree and copies them byte for byte into a test's
 * directory.
 */
#include "support/demo_database.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vorkel::testing {

std::string DemoFile(const std::string& name) {
  // Drops the file name, support and tests to reach the root.
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "demo" / name;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string DemoCopy(const TempDir& dir) {
  for (const char* name : {"NAME2.DAT", "INDIV2.DAT", "MARR2.DAT"}) dir.Write(std::string("paf/") + name, DemoFile(name));
  return dir.Path() + "paf/";
}

}  // namespace vorkel::testing
