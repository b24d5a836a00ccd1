// Bodies run in a child process, for what must not touch the test runner
// itself: signals, stops, crashes, dropped privileges, a process that exits.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace lbcv::test_support {

// Runs the body in a child process (no core file) and returns its wait
// status, as waitpid gives it. The body returns 0 when its checks hold; it
// reports what failed on standard error. The child never returns into the test
// framework. `options` is passed to waitpid (WUNTRACED to see a stop), and
// `childOut` is given the child's process id.
inline int RunInChild(const std::function<int()>& body, pid_t* childOut = nullptr,
                      int options = 0) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    _exit(body());
  }
  if (childOut != nullptr) *childOut = child;
  int status = 0;
  pid_t waited = 0;
  while ((waited = waitpid(child, &status, options)) < 0 && errno == EINTR) {
  }
  if (waited != child) throw std::runtime_error("waitpid failed");
  return status;
}

// As RunInChild, but gives the body's exit status: -1 when the child did not
// exit normally (a signal ended it).
inline int ExitStatusInChild(const std::function<int()>& body) {
  const int status = RunInChild(body);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failed check in a child: says what, and gives the child's exit status.
inline int ChildFailure(const char* what) {
  std::fprintf(stderr, "child check failed: %s\n", what);
  return 1;
}

}  // namespace lbcv::test_support
