// The standard descriptors looked at with fcntl before any other file is opened.
#include "posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lbcv {

void OpenClosedStandardDescriptors(ClosedStream how) {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int mode = how == ClosedStream::kEmpty ? O_RDWR : descriptor == 0 ? O_WRONLY : O_RDONLY;
    // The lowest free descriptor is this one, since those below it are open.
    const int opened = open("/dev/null", mode | O_NOCTTY);
    if (opened != descriptor && opened >= 0) close(opened);
  }
}

bool StandardStreamClosed(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0) return true;
  const int mode = flags & O_ACCMODE;
  return descriptor == 0 ? mode == O_WRONLY : mode == O_RDONLY;
}

}  // namespace lbcv
