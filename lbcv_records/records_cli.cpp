// lbcv-records' dispatcher: the command line is parsed by the command table,
// a wrong one told with a pointer to the command's own help, and every
// command started and ended here, the same way.
#include "lbcv_records/records_cli.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "command_io/exit_status.h"
#include "console/ending.h"
#include "lbcv_records/command_line.h"
#include "posix/pending_signal.h"
#include "posix/signal_policy.h"

namespace lbcv::cli {

namespace {

using command_io::kProgram;

}  // namespace

int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               SystemCalls& system, SignalHandlers handlers) {
  ParsedCommand parsed;
  try {
    ParseCommandLine(args, parsed);
  } catch (const UsageError& error) {
    err << kProgram << ": " << error.what() << "\n"
        << "Try '" << kProgram << (parsed.command ? " " + std::string(parsed.command->name) : "")
        << " --help' for more information.\n";
    return command_io::kStatusUsage;
  }
  if (parsed.help || parsed.version) {
    if (parsed.version) {
      out << kProgram << " " << LBCV_VERSION << "\n";
    } else {
      out << (parsed.command ? CommandUsageText(*parsed.command) : UsageText());
    }
    return out.flush() ? command_io::kStatusOk : command_io::kStatusFaulty;
  }
  const CommandRow& command = *parsed.command;
  if (command.signals != nullptr && handlers == SignalHandlers::kOwn) {
    InstallSignalHandlers(*command.signals);
  }
  CommandStreams streams{out, err, system};
  Ending ending;
  try {
    ending = command.run(parsed.options, streams);
  } catch (const SignalEnding& signal) {
    ending = {0, signal.signalNumber};
  }
  // Standard output is checked at the end of every command, as gnulib's
  // closeout does: a full disk is an error, not a success.
  errno = 0;
  const bool written = static_cast<bool>(out.flush());
  const int error = streams.outError != 0 ? streams.outError : errno;
  if (ending.signalNumber == 0) ending.signalNumber = PendingSignal();
  if (ending.signalNumber != 0) EndBySignal(ending.signalNumber);
  if (!written) {
    err << kProgram << ": standard output: write error"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return command_io::kStatusInputOutput;
  }
  return ending.exitStatus;
}

}  // namespace lbcv::cli
