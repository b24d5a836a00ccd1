// lbcv-records: the command line, the three commands check, show and csv over
// a label record file, and make, which writes one from a label print file.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "files/system_calls.h"
#include "records/exit_status.h"

namespace lbcv::records {

// Runs one command line (the arguments after the program name), printing the
// answer on `out` and messages on `err`, reading files through `system`;
// returns the exit status. make writes standard output itself, not `out`,
// and a run that a signal ended ends the process by that signal.
int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               SystemCalls& system = RealSystemCalls());

// The text of lbcv-records --help.
std::string_view RecordsUsageText();

}  // namespace lbcv::records
