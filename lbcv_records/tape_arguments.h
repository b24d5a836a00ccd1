// The command lines of tape, tape-list and tape-get.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "lbcv_records/usage_error.h"
#include "tape_commands/tape_options.h"

namespace lbcv::records {

// The arguments after "tape"; throws UsageError.
tape::TapeOptions ParseTapeArguments(std::span<const std::string_view> args);

struct TapeGetArguments {
  std::int64_t dataSet = 1;
  std::string image;
  std::string output = "-";
};

// The arguments after "tape-get": [--data-set N] IMAGE [OUTPUT].
TapeGetArguments ParseTapeGetArguments(std::span<const std::string_view> args);

}  // namespace lbcv::records
