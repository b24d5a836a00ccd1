// Helpers of the channel and probe tests: the failure an action raises, and a
// child process run as an unprivileged user.
#pragma once

#include <grp.h>
#include <unistd.h>

#include <optional>

#include "console/failure.h"
#include "tests/support/child_process.h"

namespace lbcv::test_support {

// The failure that `action` raises, or nothing when it returns normally.
template <typename Action>
std::optional<FailureCode> FailureOf(Action&& action) {
  try {
    action();
  } catch (const RuntimeFailure& failure) {
    return failure.code;
  }
  return std::nullopt;
}

// As ExitStatusInChild, with the child running as the user "nobody" when the
// tests run as root, so that file permissions deny what they would deny an
// operator. Exit status 200 means that the privileges could not be dropped.
template <typename Action>
int RunAsUnprivileged(Action&& action) {
  return ExitStatusInChild([&] {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      return 200;
    }
    return action();
  });
}

// The exit status that reports a failure code, or 0 for none: how a child
// process tells the test what a channel operation raised.
template <typename Action>
int FailureStatus(Action&& action) {
  const auto failure = FailureOf(action);
  return failure ? static_cast<int>(*failure) : 0;
}

}  // namespace lbcv::test_support
