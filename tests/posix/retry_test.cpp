// The retry of interrupted calls: made again after EINTR only, as often as it
// comes, and the last result and errno handed on.
#include "posix/retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace lbcv {
namespace {

// A call that fails with the given errno values in turn, then gives `success`.
struct ScriptedCall {
  std::vector<int> errors;
  long success;
  int calls = 0;

  long operator()() {
    const auto index = static_cast<std::size_t>(calls++);
    if (index == errors.size()) return success;
    errno = errors[index];
    return -1;
  }
};

TEST(RetryWhileInterrupted, RetriesOnlyInterruptedCalls) {
  const struct {
    const char* name;
    std::vector<int> errors;
    long success;
    long result;
    int error;  // errno after a failure
    int calls;
  } cases[] = {
      {"at once", {}, 7, 7, 0, 1},
      {"a result of 0", {}, 0, 0, 0, 1},
      {"after three signals", {EINTR, EINTR, EINTR}, 42, 42, 0, 4},
      {"another error", {EIO}, 5, -1, EIO, 1},
      {"another error after a signal", {EINTR, EAGAIN}, 5, -1, EAGAIN, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedCall call{c.errors, c.success};
    errno = 0;
    EXPECT_EQ(RetryWhileInterrupted([&] { return call(); }), c.result);
    EXPECT_EQ(call.calls, c.calls);
    if (c.result == -1) {
      EXPECT_EQ(errno, c.error);
    }
  }
}

}  // namespace
}  // namespace lbcv
