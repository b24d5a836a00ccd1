// One bounded wait and one read on the terminal.
#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "posix/pending_signal.h"

namespace lbcv {

// Polls the terminal beside the signal wake descriptor, then reads at most 256 bytes once, so a
// longer burst takes several calls; `into` changes only when the outcome is Bytes.
InputOutcome ReadAvailable(int fd, std::optional<std::chrono::milliseconds> limit,
                           std::string& into) {
  std::array<pollfd, 2> waits{{{fd, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}}};
  const nfds_t watched = waits[1].fd >= 0 ? 2 : 1;
  // With -1 poll waits without end; a limit of 0 only looks, as NextKey asks once the Esc wait is
  // spent.
  int timeout = limit ? static_cast<int>(limit->count()) : -1;
  int ready = poll(waits.data(), watched, timeout);
  if (ready < 0) return errno == EINTR ? InputOutcome::Interrupted : InputOutcome::Closed;
  if (ready == 0) return InputOutcome::Timeout;
  // Signals come first: when both are ready, the typed bytes stay unread for the next call.
  if (watched == 2 && (waits[1].revents & POLLIN) != 0) {
    TakeSignalWakeUps();  // the caller looks at the signals themselves
    return InputOutcome::Interrupted;
  }
  const pollfd& wait = waits[0];
  // POLLIN set together with POLLHUP still goes on to the read, so last bytes are not lost.
  if ((wait.revents & POLLIN) == 0) return InputOutcome::Closed;  // POLLHUP, POLLERR, POLLNVAL

  std::array<char, 256> bytes;
  ssize_t count = read(fd, bytes.data(), bytes.size());
  if (count > 0) {
    into.append(bytes.data(), static_cast<std::size_t>(count));
    return InputOutcome::Bytes;
  }
  if (count < 0 && errno == EINTR) return InputOutcome::Interrupted;
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return InputOutcome::Timeout;
  return InputOutcome::Closed;
}

}  // namespace lbcv
