// A system call made again when a signal interrupted it. It lives here, in
// the lowest layer, so that the terminal and the files share one loop; it
// needs nothing but errno. A wait that must end on an ending signal checks
// PendingSignal instead, and does not use it.
#pragma once

#include <cerrno>

namespace lbcv {

// Calls `call` until it does not fail with EINTR, and gives its last result;
// on a failure (-1) errno is the call's. Async-signal-safe when `call` is.
template <typename Call>
auto RetryWhileInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace lbcv
