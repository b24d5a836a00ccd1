// The name and the exit statuses of lbcv-records, the same for every command.
#pragma once

#include <string_view>

namespace lbcv::command_io {

// What every message of every command begins with, as the GNU tools begin theirs.
inline constexpr std::string_view kProgram = "lbcv-records";

// The command did its work (the file is sound); the file is faulty, damaged
// or unreadable, or what was asked for is not in it (make: the input cannot
// be converted); the command line is wrong, or the output refused; an input
// or output failed.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFaulty = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusInputOutput = 3;

}  // namespace lbcv::command_io
