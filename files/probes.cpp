// Operating-system probes over the system-call seam.
#include "files/probes.h"

#include <fcntl.h>
#include <unistd.h>

#include "posix/terminal_type.h"

namespace lbcv {

namespace {

constexpr int kCurrentDrive = 0;
constexpr int kDriveC = 3;

}  // namespace

std::string CurrentDriveLetter() {
  return "C";
}

std::int64_t DriveFreeBytes(std::string_view drive, SystemCalls& system) {
  const int number = drive.empty() ? kCurrentDrive : static_cast<unsigned char>(drive[0]) % 32;
  if (number != kCurrentDrive && number != kDriveC) return -1;
  struct statvfs info {};
  if (system.Statvfs(".", info) < 0) return -1;
  std::int64_t free = 0;
  if (__builtin_mul_overflow(info.f_bavail, info.f_frsize, &free)) return INT64_MAX;
  return free;
}

std::int16_t FileExists(std::string_view name, SystemCalls& system) {
  const std::string path(name.substr(0, name.find('\0')));
  if (path.empty()) return 0;
  // Only a regular file is opened: opening a FIFO would wait for a writer, and
  // opening a device (a tape drive) can move it.
  struct stat info {};
  if (system.Stat(path.c_str(), info) < 0 || !S_ISREG(info.st_mode)) return 0;
  const int descriptor = system.Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) return 0;
  FileDescriptor file(system, descriptor);
  // The name may have been replaced between the two looks.
  if (system.Fstat(descriptor, info) < 0 || !S_ISREG(info.st_mode)) return 0;
  return -1;
}

std::int16_t IsColorDisplay(SystemCalls& system) {
  if (!system.IsTerminal(STDOUT_FILENO)) return 0;
  if (!HasCursorAddressing(system.Environment("TERM"))) return 0;
  const char* noColor = system.Environment("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return 0;
  return -1;
}

}  // namespace lbcv
