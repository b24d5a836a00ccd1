// lbcv-records: one start and one ending for every command of the command
// table: the command line parsed by the table, the command's row of the
// signal table installed, the command run, and its ending made into a
// message, an exit status or the signal that ended it.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "files/system_calls.h"

namespace lbcv::cli {

// Runs one command line (the arguments after the program name), printing the
// answer on `out` and messages on `err`, reading files through `system`;
// returns the exit status. make and tape-get write standard output
// themselves, not `out`, and a run that a signal ended ends the process by
// that signal.
//
// `handlers` kOwn installs the command's row of the signal table, as the
// program does; kHosts leaves the process's handlers as they are, for a host
// that keeps signals of its own (a fuzzer's timer is SIGALRM, an ending
// signal here).
enum class SignalHandlers { kOwn, kHosts };
int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               SystemCalls& system = RealSystemCalls(),
               SignalHandlers handlers = SignalHandlers::kOwn);

}  // namespace lbcv::cli
