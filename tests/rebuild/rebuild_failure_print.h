#pragma once
// A rebuild failure as the tests' messages show it.

#include <ostream>

#include "rebuild/rebuild_failure.h"

namespace vorkel {

inline void PrintTo(const RebuildFailure& failure, std::ostream* out) {
  *out << "{kind " << static_cast<int>(failure.kind) << ", file \"" << failure.file << "\", reason \""
       << failure.reason << "\", word \"" << failure.word << "\", found " << failure.found << ", expected "
       << failure.expected << "}";
}

}  // namespace vorkel
