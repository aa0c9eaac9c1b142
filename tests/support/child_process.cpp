/*
 * Runs a forked function or an executed program under soft resource limits, and gathers what it
 * wrote and how it ended. Both ways keep one order: make the pipes, fork, set the limits in the
 * child, then in the parent close the write ends, read until the pipes end and only then wait.
 * Statuses 120 to 122, 125 and 127 are what the child ends with here when a step around the real
 * work fails.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace vorkel::testing {
namespace {

// Called only in the child. The current pair is read first so that the hard limit goes back
// unchanged; a failure ends the child at once, so nothing runs without its limit.
void SetLimit(int resource, const std::optional<rlim_t>& soft) {
  if (!soft) return;
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0) ::_exit(120);
  limit.rlim_cur = *soft;
  if (::setrlimit(resource, &limit) != 0) ::_exit(121);
}

void SetLimits(const ChildLimits& limits) {
  SetLimit(RLIMIT_FSIZE, limits.fileSize);
  SetLimit(RLIMIT_AS, limits.addressSpace);
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Reads the pipes until both are closed.
void ReadAll(int outFd, int errFd, std::string& out, std::string& err) {
  std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
  std::array<std::string*, 2> into{&out, &err};
  int open = errFd >= 0 ? 2 : 1;
  // poll skips negative descriptors, which lets one loop serve one pipe or two and pass over a
  // pipe already closed.
  if (errFd < 0) fds[1].fd = -1;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) return;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // Any event leads to a read, since a hang-up can come without POLLIN; a read of 0 bytes then
      // closes that pipe.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

int StatusOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildResult RunInChild(const ChildLimits& limits, const std::function<int(std::string& text)>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(pipeFds[0]);
    SetLimits(limits);
    std::string text;
    // Stands when body throws before it answers.
    int status = 125;
    try {
      status = body(text);
    } catch (...) {
      text += "(the child's piece of the test ended by an exception)";
    }
    WriteAll(pipeFds[1], text);
    ::_exit(status);  // no exit handlers: the test's own process keeps them
  }
  ::close(pipeFds[1]);
  ChildResult result;
  // Reading comes before waiting: a child with more text than the pipe holds blocks in write until
  // someone reads.
  ReadAll(pipeFds[0], -1, result.out, result.err);
  result.status = StatusOf(child);
  return result;
}

ChildResult RunProgramFile(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildLimits& limits) {
  int outFds[2], errFds[2];
  if (::pipe(outFds) != 0) return {};
  if (::pipe(errFds) != 0) return {};
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers lead into argv's own strings, so argv must stay unchanged until execv.
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(outFds[1], STDOUT_FILENO) < 0 ||
        ::dup2(errFds[1], STDERR_FILENO) < 0)
      ::_exit(122);
    ::close(outFds[0]);
    ::close(errFds[0]);
    // Limits outlast execv, so the program starts under them.
    SetLimits(limits);
    ::execv(program.c_str(), pointers.data());
    ::_exit(127);
  }
  ::close(outFds[1]);
  ::close(errFds[1]);
  ChildResult result;
  ReadAll(outFds[0], errFds[0], result.out, result.err);
  result.status = StatusOf(child);
  return result;
}

bool AddressSanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace vorkel::testing
