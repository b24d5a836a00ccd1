// The real system calls behind the seam, each retried while a signal interrupts it.
#include "files/system_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/retry.h"

namespace lbcv {

namespace {

// Calls `call` until it is not interrupted; the result, or -errno when it is -1.
template <typename Call>
auto Retrying(Call call) {
  const auto result = RetryWhileInterrupted(call);
  return result == -1 ? static_cast<decltype(result)>(-errno) : result;
}

}  // namespace

int SystemCalls::Open(const char* path, int flags, mode_t mode) {
  return Retrying([&] { return ::open(path, flags, mode); });
}

ssize_t SystemCalls::Read(int descriptor, void* buffer, std::size_t count) {
  return Retrying([&] { return ::read(descriptor, buffer, count); });
}

ssize_t SystemCalls::Write(int descriptor, const void* buffer, std::size_t count) {
  return Retrying([&] { return ::write(descriptor, buffer, count); });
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
