// lbcv-records: the command line, the three commands check, show and csv over
// a label record file, and make, which writes one from a label print file.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "files/system_calls.h"

namespace lbcv::records {

// Exit statuses: the file is sound (or the command did its work), the file is
// faulty or unreadable (for make: the input cannot be converted), the command
// line is wrong; for make also an input or output that failed.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFaulty = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusInputOutput = 3;

// Runs one command line (the arguments after the program name), printing the
// answer on `out` and messages on `err`, reading files through `system`;
// returns the exit status. make writes standard output itself, not `out`,
// and a run that a signal ended ends the process by that signal.
int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               SystemCalls& system = RealSystemCalls());

// The text of lbcv-records --help.
std::string_view RecordsUsageText();

}  // namespace lbcv::records
