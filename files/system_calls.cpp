// The real system calls behind the seam, each retried while a signal
// interrupts it, except once an ending signal is noted: a call that would
// wait then gives up with EINTR, so that the run ends within a fraction of a
// second wherever it waits.
#include "files/system_calls.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "posix/pending_signal.h"
#include "posix/retry.h"

namespace lbcv {

namespace {

// Calls `call` until it is not interrupted; the result, or -errno when it is -1.
template <typename Call>
auto Retrying(Call call) {
  const auto result = RetryWhileInterrupted(call);
  return result == -1 ? static_cast<decltype(result)>(-errno) : result;
}

// How long a wait sleeps at most before it looks at the ending signals again:
// the wake pipe is shared, and a key wait may have emptied it meanwhile; and
// a wait of the ending with a time limit must see the limit.
constexpr int kLookAgainMilliseconds = 100;
// How often the writing end of a FIFO is opened again while it has no reader.
constexpr int kRetryMilliseconds = 20;

// Waits until `descriptor` is ready for `events` (or hung up, or failed);
// false once an ending signal ends the waits.
bool AwaitReady(int descriptor, short events) {
  while (!WaitsEnd()) {
    std::array<pollfd, 2> waits{{{descriptor, events, 0}, {SignalWakeDescriptor(), POLLIN, 0}}};
    const nfds_t watched = waits[1].fd >= 0 ? 2 : 1;
    const int ready = poll(waits.data(), watched, kLookAgainMilliseconds);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && waits[0].revents != 0) break;
  }
  return !WaitsEnd();
}

// Waits until a read of `descriptor` cannot block: data there, its end, or
// a file, which is always ready. Looked at beside the wake pipe, so that a
// signal noted just before the wait still ends it; once one is noted, a read
// that would wait is not made (false) and one that would not still is.
bool AwaitReadable(int descriptor) {
  for (;;) {
    const bool ending = WaitsEnd();
    std::array<pollfd, 2> waits{{{descriptor, POLLIN, 0}, {SignalWakeDescriptor(), POLLIN, 0}}};
    const nfds_t watched = !ending && waits[1].fd >= 0 ? 2 : 1;
    const int ready = poll(waits.data(), watched, ending ? 0 : kLookAgainMilliseconds);
    if (ready < 0 && errno != EINTR) return true;  // the read tells what is wrong
    if (ready > 0 && waits[0].revents != 0) return true;
    if (ending) return false;
  }
}

// Sleeps before an open is tried again; false once an ending signal is noted.
bool PauseBeforeRetry() {
  pollfd wake{SignalWakeDescriptor(), POLLIN, 0};
  poll(&wake, wake.fd >= 0 ? 1 : 0, kRetryMilliseconds);
  return !WaitsEnd();
}

// A call that blocks in the kernel gives up when a noted signal interrupts it.
template <typename Call>
auto UntilEndingSignal(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1) return result;
    if (errno != EINTR || WaitsEnd()) return static_cast<decltype(result)>(-errno);
  }
}

bool IsFifo(int descriptor) {
  struct stat info {};
  return ::fstat(descriptor, &info) == 0 && S_ISFIFO(info.st_mode);
}

}  // namespace

// Opened without waiting where that can be done, so that no open blocks where
// a signal cannot end it: a FIFO's writing end is opened again until a reader
// comes, and stays non-blocking, its writes waiting in poll. A FIFO's reading
// end is opened as it is: its open returns as soon as a writer comes (poll
// would not tell a writer that has written nothing yet), and a signal
// interrupts it. Anything else is made blocking again.
int SystemCalls::Open(const char* path, int flags, mode_t mode) {
  if ((flags & O_NONBLOCK) != 0) return Retrying([&] { return ::open(path, flags, mode); });
  struct stat info {};
  const bool fifo = ::stat(path, &info) == 0 && S_ISFIFO(info.st_mode);
  if (fifo && (flags & O_ACCMODE) == O_RDONLY) {
    if (WaitsEnd()) return -EINTR;
    return UntilEndingSignal([&] { return ::open(path, flags, mode); });
  }
  int descriptor = -1;
  for (;;) {
    descriptor = UntilEndingSignal([&] { return ::open(path, flags | O_NONBLOCK, mode); });
    if (descriptor >= 0) break;
    const bool fifoWithoutReader = descriptor == -ENXIO && fifo;
    if (!fifoWithoutReader) return descriptor;
    if (!PauseBeforeRetry()) return -EINTR;
  }
  if (IsFifo(descriptor)) return descriptor;
  const int status = ::fcntl(descriptor, F_GETFL);
  if (status < 0 || ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(descriptor);
    return -error;
  }
  return descriptor;
}

ssize_t SystemCalls::Read(int descriptor, void* buffer, std::size_t count) {
  for (;;) {
    if (!AwaitReadable(descriptor)) return -EINTR;
    const ssize_t got = UntilEndingSignal([&] { return ::read(descriptor, buffer, count); });
    if (got != -EAGAIN) return got;
  }
}

ssize_t SystemCalls::Write(int descriptor, const void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t written = UntilEndingSignal([&] { return ::write(descriptor, buffer, count); });
    if (written != -EAGAIN) return written;
    if (!AwaitReady(descriptor, POLLOUT)) return -EINTR;
  }
}

int SystemCalls::Close(int descriptor) {
  if (::close(descriptor) == 0 || errno == EINTR) return 0;
  return -errno;
}

int SystemCalls::Fstat(int descriptor, struct stat& info) {
  return Retrying([&] { return ::fstat(descriptor, &info); });
}

int SystemCalls::Stat(const char* path, struct stat& info) {
  return Retrying([&] { return ::stat(path, &info); });
}

int SystemCalls::Ftruncate(int descriptor, off_t length) {
  return Retrying([&] { return ::ftruncate(descriptor, length); });
}

off_t SystemCalls::Lseek(int descriptor, off_t offset, int whence) {
  return Retrying([&] { return ::lseek(descriptor, offset, whence); });
}

int SystemCalls::Statvfs(const char* path, struct statvfs& info) {
  return Retrying([&] { return ::statvfs(path, &info); });
}

int SystemCalls::Rename(const char* from, const char* to) {
  return Retrying([&] { return ::rename(from, to); });
}

int SystemCalls::Fsync(int descriptor) {
  return Retrying([&] { return ::fsync(descriptor); });
}

int SystemCalls::Ioctl(int descriptor, unsigned long request, void* argument) {
  return Retrying([&] { return ::ioctl(descriptor, request, argument); });
}

bool SystemCalls::IsTerminal(int descriptor) {
  return ::isatty(descriptor) == 1;
}

const char* SystemCalls::Environment(const char* name) {
  return std::getenv(name);
}

// Not retried: a failed call may leave the template changed.
int SystemCalls::MakeTemporaryFile(char* pathTemplate, int flags) {
  const int descriptor = ::mkostemp(pathTemplate, flags);
  return descriptor == -1 ? -errno : descriptor;
}

int SystemCalls::Unlink(const char* path) {
  return Retrying([&] { return ::unlink(path); });
}

int SystemCalls::Lstat(const char* path, struct stat& info) {
  return Retrying([&] { return ::lstat(path, &info); });
}

ssize_t SystemCalls::Readlink(const char* path, char* buffer, std::size_t size) {
  return Retrying([&] { return ::readlink(path, buffer, size); });
}

int SystemCalls::LinkOpenFile(int descriptor, const char* path) {
  const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
  return Retrying(
      [&] { return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW); });
}

int SystemCalls::Fchmod(int descriptor, mode_t mode) {
  return Retrying([&] { return ::fchmod(descriptor, mode); });
}

int SystemCalls::Fchown(int descriptor, uid_t owner, gid_t group) {
  return Retrying([&] { return ::fchown(descriptor, owner, group); });
}

SystemCalls& RealSystemCalls() {
  static SystemCalls real;
  return real;
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : system_(other.system_), descriptor_(std::exchange(other.descriptor_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    Close();
    system_ = other.system_;
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  Close();
}

int FileDescriptor::Close() {
  if (descriptor_ < 0) return 0;
  return system_->Close(std::exchange(descriptor_, -1));
}

}  // namespace lbcv
