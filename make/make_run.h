// `lbcv-records make`: the label record file that lbcv writes, made as a
// filter, with no screen and no questions: from a named file or standard
// input, to a named file or standard output, by the converter's own phases.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "console/ending.h"
#include "files/system_calls.h"

namespace lbcv::make {

struct MakeOptions {
  // MaxLineLength; none to find it as the autoset scan does.
  std::optional<std::int32_t> length;
  bool lineEnds = false;     // CR LF after every record, as debug mode writes
  bool verbose = false;      // a summary line on the error stream at the end
  std::string input = "-";   // "-" is standard input
  std::string output = "-";  // "-" is standard output
  bool lineFeeds = false;    // an LF alone ends an input line too (Unix text files)
  bool quiet = false;        // no progress line, even at a terminal
};

// Converts the input into the output; problems go to `err` in the GNU form,
// "lbcv-records: FILE: what happened". The output keeps whole records only.
Ending RunMake(const MakeOptions& options, SystemCalls& system, std::ostream& err);

}  // namespace lbcv::make
