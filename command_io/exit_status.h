// The exit statuses of lbcv-records, shared by every command: check, show and
// csv over a record file, and make, which writes one.
#pragma once

namespace lbcv::records {

// The file is sound (or the command did its work), the file is faulty or
// unreadable (for make: the input cannot be converted), the command line is
// wrong; for make also an input or output that failed.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFaulty = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusInputOutput = 3;

}  // namespace lbcv::records
