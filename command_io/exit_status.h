// The exit statuses of lbcv-records, the same for every command.
#pragma once

namespace lbcv::command_io {

// The command did its work (the file is sound); the file is faulty, damaged
// or unreadable, or what was asked for is not in it (make: the input cannot
// be converted); the command line is wrong, or the output refused; an input
// or output failed.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFaulty = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusInputOutput = 3;

}  // namespace lbcv::command_io
