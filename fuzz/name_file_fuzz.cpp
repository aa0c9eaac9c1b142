// The reader of NAME2.DAT: the input is the file, beside small valid companions; the whole
// program loads, counts and rebuilds the database, and what it leaves is checked.

#include <cstddef>
#include <cstdint>
#include <string>

#include "harness/database_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorkel::fuzz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  RunAndCheck({input, SampleIndividualFile(), SampleMarriageFile()}, SettingsOf(data, size));
  return 0;
}
