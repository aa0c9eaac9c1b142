#pragma once
// The demo database bundled with the program (demo/), for tests that run on real data.

#include <string>

#include "support/temp_dir.h"

namespace vorkel::testing {

// The bytes of one of the demo's files ("NAME2.DAT").
std::string DemoFile(const std::string& name);

// Copies the demo's NAME2.DAT, INDIV2.DAT and MARR2.DAT into dir/paf/; answers that
// directory's path, ending in "/".
std::string DemoCopy(const TempDir& dir);

}  // namespace vorkel::testing
