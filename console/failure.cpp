// The failure table: every failure number the program can meet and its message.
#include "console/failure.h"

#include <array>
#include <utility>

namespace lbcv {

namespace {

// The lookup is a linear search by number, so the order of entries does not matter. The size must
// grow with the list: a 21st entry would not compile with 20, and a missing one would leave a pair
// with number 0 and an empty message.
constexpr std::array<std::pair<FailureCode, std::string_view>, 20> kFailureTable{{
    {FailureCode::IllegalFunctionCall, "Illegal function call"},
    {FailureCode::Overflow, "Overflow"},
    {FailureCode::TypeMismatch, "Type mismatch"},
    {FailureCode::OutOfStringSpace, "Out of string space"},
    {FailureCode::DeviceFault, "Device fault"},
    {FailureCode::BadFileNameOrNumber, "Bad file name or number"},
    {FailureCode::FileNotFound, "File not found"},
    {FailureCode::BadFileMode, "Bad file mode"},
    {FailureCode::FileAlreadyOpen, "File already open"},
    {FailureCode::DeviceIOError, "Device I/O error"},
    {FailureCode::DiskFull, "Disk full"},
    {FailureCode::InputPastEndOfFile, "Input past end of file"},
    {FailureCode::BadFileName, "Bad file name"},
    {FailureCode::TooManyFiles, "Too many files"},
    {FailureCode::DeviceUnavailable, "Device unavailable"},
    {FailureCode::PermissionDenied, "Permission denied"},
    {FailureCode::DiskNotReady, "Disk not ready"},
    {FailureCode::DiskMediaError, "Disk-media error"},
    {FailureCode::PathFileAccessError, "Path/File access error"},
    {FailureCode::PathNotFound, "Path not found"},
}};

// FNV-1a over the file's base name, folded to 16 bits: stable across build directories.
std::uint16_t HashFileName(std::string_view path) {
  // A path without a slash is hashed whole.
  auto slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : path) {
    // Without the cast, a signed char above 127 would be sign-extended and flip the upper 24 bits
    // too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // Both halves count: 0x12345678 gives 0x1234 ^ 0x5678 = 0x444C.
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

std::string_view FailureMessage(FailureCode code) {
  for (const auto& [number, message] : kFailureTable) {
    if (number == code) return message;
  }
  // Reached by a number cast to FailureCode that has no entry.
  return "Unprintable error";
}

// Passes file and line on explicitly; left to the defaults, every such failure would carry this
// function's own place.
void RaiseFailure(FailureCode code, const char* file, int line) {
  RaiseFailure(code, FailureCause{}, file, line);
}

void RaiseFailure(FailureCode code, FailureCause cause, const char* file, int line) {
  // The line keeps its low 16 bits, so 65537 becomes 1.
  throw RuntimeFailure{code, HashFileName(file), static_cast<std::uint16_t>(line), cause};
}

}  // namespace lbcv
