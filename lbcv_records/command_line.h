// lbcv-records' command line read by the command table with glibc's
// getopt_long, so that every command follows the GNU conventions without
// code of its own: -oFILE, --opt=VALUE, a unique prefix of a long option,
// options among the operands, and "--" to end them.
#pragma once

#include <span>
#include <string_view>

#include "lbcv_records/command_table.h"
#include "lbcv_records/usage_error.h"

namespace lbcv::cli {

// What the command line asks for.
struct ParsedCommand {
  const CommandRow* command = nullptr;  // null for the program's own --help and --version
  bool help = false;
  bool version = false;
  CommandOptions options;
};

// Parses the arguments after the program's name into `parsed`; throws
// UsageError on a wrong command line, with `parsed.command` set once the
// command is known, so that the message can point to its --help.
void ParseCommandLine(std::span<const std::string_view> args, ParsedCommand& parsed);

}  // namespace lbcv::cli
