// lbcv-records: the command line and the three commands check, show and csv
// over a label record file.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace lbcv::records {

// Exit statuses: the file is sound (or the command did its work), the file is
// faulty or unreadable, the command line is wrong.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFaulty = 1;
inline constexpr int kStatusUsage = 2;

// Runs one command line (the arguments after the program name), printing the
// answer on `out` and messages on `err`; returns the exit status.
int RunRecords(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The text of lbcv-records --help.
std::string_view RecordsUsageText();

}  // namespace lbcv::records
