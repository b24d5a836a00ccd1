// Waiting for the bytes that a terminal sends, with a time limit, so that the
// keyboard can end a lone Esc after its wait and notice signals at once.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace lbcv {

enum class InputOutcome {
  Bytes,        // bytes were appended
  Timeout,      // nothing arrived within the limit
  Interrupted,  // a signal interrupted the wait (EINTR)
  Closed,       // the terminal is gone: end of input, hangup, or an error
};

// Waits until bytes are there or the limit has passed (no limit: nullopt),
// then appends what one read gives.
InputOutcome ReadAvailable(int fd, std::optional<std::chrono::milliseconds> limit,
                           std::string& into);

}  // namespace lbcv
