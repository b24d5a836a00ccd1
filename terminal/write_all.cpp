// Writing a whole buffer to a descriptor, retrying what may be retried, and
// giving up on a terminal that takes nothing once an ending signal ends the
// waits. The key wait after "*Break*" outlasts its signal: its screen waits
// for a terminal that takes output again, beside the signal pipe.
#include "terminal/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "posix/pending_signal.h"

namespace lbcv {

namespace {

// How long, once an ending signal ends the waits, a descriptor may take nothing
// before the rest is dropped: the ending must not wait on a stalled terminal,
// but a slow one that still reads is given its last frame.
constexpr int kGraceMilliseconds = 150;
// How long a wait for room sleeps before it looks at the ending signals again.
constexpr int kLookAgainMilliseconds = 100;

// Waits for room on `fd`; false on a failure, or when an ending signal is
// noted that ends the waits and the descriptor takes nothing within the grace.
bool AwaitRoom(int fd) {
  for (;;) {
    const bool ending = WaitsEnd();
    // After a signal the wake pipe stays readable: it is not watched then.
    std::array<pollfd, 2> waits{{{fd, POLLOUT, 0}, {SignalWakeDescriptor(), POLLIN, 0}}};
    const nfds_t watched = !ending && waits[1].fd >= 0 ? 2 : 1;
    const int ready =
        poll(waits.data(), watched, ending ? kGraceMilliseconds : kLookAgainMilliseconds);
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0 && waits[0].revents != 0) return true;
    if (ending && ready == 0) return false;
  }
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  // Once an ending signal is noted, nothing may block: the descriptor is
  // made non-blocking for the while, its flags put back after.
  int flags = -1;
  bool whole = true;
  while (!bytes.empty()) {
    if (flags < 0 && WaitsEnd()) {
      flags = fcntl(fd, F_GETFL);
      if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    // Room first, beside the wake pipe: a signal that comes while the
    // terminal takes nothing ends the wait, not only one that comes during a write.
    if (!AwaitRoom(fd)) {
      whole = false;
      break;
    }
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A device that takes nothing would keep us here for ever.
    const bool wait = written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    if (!wait || !AwaitRoom(fd)) {
      whole = false;
      break;
    }
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  return whole;
}

}  // namespace lbcv
