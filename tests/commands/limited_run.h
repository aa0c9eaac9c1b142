#pragma once
// A command run in a forked child whose address space may grow only a little (an
// RLIMIT_AS above what the process has already mapped), as a user's `ulimit -v` or
// `prlimit --as` limits the program: a command that holds a large file whole cannot
// get the memory and ends, one that reads in blocks finishes.
//
// The limit is set relative to the child's own mappings, so that it holds for the test
// build too, whose sanitizers map a vast shadow region at start (a limit set before the
// program starts would stop the sanitizers themselves).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "commands/command_run.h"

namespace vorkel::testing {

// The address space this process has mapped (VmSize), in bytes; 0 when unknown.
inline std::uint64_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

namespace limited_run_detail {

inline bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

inline std::string Framed(const std::string& bytes) { return std::to_string(bytes.size()) + "\n" + bytes; }

// Takes one framed piece off the front of `stream`.
inline std::optional<std::string> Unframe(std::string& stream) {
  const std::size_t end = stream.find('\n');
  if (end == std::string::npos) return std::nullopt;
  const std::size_t size = std::stoull(stream.substr(0, end));
  if (stream.size() < end + 1 + size) return std::nullopt;
  std::string piece = stream.substr(end + 1, size);
  stream.erase(0, end + 1 + size);
  return piece;
}

}  // namespace limited_run_detail

// Runs `run` in a child whose address space may grow by at most `growth` bytes, and
// answers its result; nullopt when the child did not finish (a failed allocation ends
// it, by std::bad_alloc or by the sanitizer's report).
inline std::optional<CommandResult> RunWithAddressSpaceGrowth(std::uint64_t growth,
                                                              const std::function<CommandResult()>& run) {
  using namespace limited_run_detail;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipeFds[0]);
    // A sanitizer's report of a failed allocation may itself run out of memory and
    // wait for ever: the alarm ends the child then.
    ::alarm(120);
    const std::uint64_t most = MappedBytes() + growth;
    const rlimit limit{most, most};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(120);
    try {
      const CommandResult result = run();
      const bool sent = WriteAll(pipeFds[1], Framed(std::to_string(result.status)) + Framed(result.out) +
                                                 Framed(result.err));
      ::_exit(sent ? 0 : 121);
    } catch (...) {
      ::_exit(122);
    }
  }
  ::close(pipeFds[1]);
  std::string stream;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) stream.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int wait = 0;
  if (::waitpid(child, &wait, 0) != child || !WIFEXITED(wait) || WEXITSTATUS(wait) != 0) return std::nullopt;
  const std::optional<std::string> status = Unframe(stream), out = Unframe(stream), err = Unframe(stream);
  if (!status || !out || !err) return std::nullopt;
  return CommandResult{std::stoi(*status), *out, *err};
}

}  // namespace vorkel::testing
