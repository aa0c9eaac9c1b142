#pragma once
// Runs in a child process what must not touch the test's own process: a limit set with
// setrlimit (a file size, an address space) and the signal dispositions a run installs
// stay in the child. Either a piece of the test, forked, or the built program, executed.

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorkel::testing {

// How a child ended, as a shell reports it: its exit status, or 128 + N when signal N
// ended it.
struct ChildResult {
  int status = -1;
  std::string out;  // what the child wrote back (a forked piece: the text it answered)
  std::string err;  // the built program's standard error
};

// The soft limits a child runs under; the hard limits stay as they are.
struct ChildLimits {
  std::optional<rlim_t> fileSize;      // RLIMIT_FSIZE, bytes
  std::optional<rlim_t> addressSpace;  // RLIMIT_AS, bytes
};

// Forks, sets the limits and runs `body` in the child, which ends with the status `body`
// answers; the text `body` puts in its argument comes back as `out`.
ChildResult RunInChild(const ChildLimits& limits, const std::function<int(std::string& text)>& body);

// Runs the program at `program` with `arguments` under the limits, standard input from
// /dev/null, its standard output and standard error captured.
ChildResult RunProgramFile(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildLimits& limits);

// True in a build with AddressSanitizer: its allocator reports a failed allocation as an
// error and ends the process, never as std::bad_alloc, and it cannot start under a
// small address-space limit at all.
bool AddressSanitizerBuild();

}  // namespace vorkel::testing
