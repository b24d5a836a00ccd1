// Writing a whole buffer to a descriptor, retrying what may be retried.
#include "terminal/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "posix/retry.h"

namespace lbcv {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        RetryWhileInterrupted([&] { return write(fd, bytes.data(), bytes.size()); });
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return false;  // a device that takes nothing would keep us here for ever
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd wait{fd, POLLOUT, 0};
      if (RetryWhileInterrupted([&] { return poll(&wait, 1, -1); }) < 0) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace lbcv
