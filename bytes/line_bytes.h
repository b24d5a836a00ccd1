// The bytes that the scans look for, and the readable padding behind every
// line that lets them work on whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lbcv {

// Every line a channel gives, whether it lies in the channel's input buffer or
// in a line store, is followed by at least this many bytes that may be read
// (what they hold does not matter), so that the work on a line can take whole
// blocks of 16 or 64 bytes without testing for its end first.
inline constexpr std::size_t kLinePadding = 64;

// Character 26 ends the data of an input file.
inline constexpr char kEndOfData = 26;

// The bytes that end or change a line, among 64: bit i for byte i. The CRs and
// the LFs each alone; the NULs (dropped) and the characters 26 together.
struct LineByteMasks {
  std::uint64_t carriageReturns;
  std::uint64_t lineFeeds;
  std::uint64_t others;
};

}  // namespace lbcv
