// Operating-system probes: the current drive, the free space on a drive, whether
// a file can be opened for reading, and whether the display shows colours.
//
// No probe fails outward: one that cannot get its answer returns its failure
// value (-1 for the free space, 0 for the truth values) and the caller decides
// what to show. Truth values are -1 for true and 0 for false.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/system_calls.h"

namespace lbcv {

// The one drive of this platform: always "C".
std::string CurrentDriveLetter();

// The bytes free to the user on the drive named by the first character of
// `drive` (its code modulo 32; an empty text is the current drive). The current
// drive and C are the file system of the current directory; no other drive
// exists, and one that does not exist, or cannot be asked, gives -1.
std::int64_t DriveFreeBytes(std::string_view drive, SystemCalls& system = RealSystemCalls());

// -1 when `name` (up to its first NUL) is a regular file that can be opened for
// reading, else 0. A FIFO or a device is never opened, so no probe hangs.
std::int16_t FileExists(std::string_view name, SystemCalls& system = RealSystemCalls());

// -1 when standard output is a terminal, TERM names a terminal type other than
// "dumb", and NO_COLOR is unset or empty; else 0.
std::int16_t IsColorDisplay(SystemCalls& system = RealSystemCalls());

}  // namespace lbcv
