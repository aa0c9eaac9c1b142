#pragma once
// Invariant checks inside fuzz targets. A broken invariant prints what was expected (and
// whatever the target registered to show with it, such as the last screen) and aborts,
// which libFuzzer reports as a crash, saving the input, and which fails the corpus
// replay of the test suite.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace vorkel::fuzz {

// Called before aborting, when set; a target sets it for the length of one input.
inline std::function<void()>& ShowOnFailure() {
  static std::function<void()> show;
  return show;
}

[[noreturn]] inline void InvariantBroken(const std::string& what) {
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what.c_str());
  if (ShowOnFailure()) ShowOnFailure()();
  std::abort();
}

inline void Require(bool holds, const std::string& what) {
  if (!holds) InvariantBroken(what);
}

}  // namespace vorkel::fuzz
