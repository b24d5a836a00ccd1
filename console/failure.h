// The run-time failures the program can meet, and how a failure travels.
//
// A failure is raised where it happens as a RuntimeFailure value carrying its
// number and its cause; the driver catches it, closes every channel and shows
// the report, and a front end without a screen words its message from it.
// No layer below the driver ever calls up into it.
#pragma once

#include <cstdint>
#include <string_view>

namespace lbcv {

enum class FailureCode : int {
  IllegalFunctionCall = 5,
  Overflow = 6,
  TypeMismatch = 13,
  OutOfStringSpace = 14,
  DeviceFault = 25,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  FileAlreadyOpen = 55,
  DeviceIOError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The message of a failure number, exactly as the report shows it.
std::string_view FailureMessage(FailureCode code);

// What a failure came from, where a file was at work: the errno of the system
// call that failed (0 when none did), and the number of the channel whose file
// it was (0 for none, as for a record too long to compose).
struct FailureCause {
  int error = 0;
  int channel = 0;
};

struct RuntimeFailure {
  FailureCode code;
  // The place of failure, shown as the report's address "SSSS:OOOO": the
  // segment is a hash of the source file, the offset its line, so that each
  // place keeps its address from build to build.
  std::uint16_t segment;
  std::uint16_t offset;
  FailureCause cause{};
};

// The default arguments name the caller's place (both g++ and clang++ have
// these built-ins; clang 14 lacks std::source_location).
[[noreturn]] void RaiseFailure(FailureCode code, const char* file = __builtin_FILE(),
                               int line = __builtin_LINE());
[[noreturn]] void RaiseFailure(FailureCode code, FailureCause cause,
                               const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace lbcv
