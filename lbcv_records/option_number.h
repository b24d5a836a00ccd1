// An option's value that is a whole number.
#pragma once

#include <cstdint>
#include <string_view>

#include "lbcv_records/usage_error.h"

namespace lbcv::cli {

// `text`, the value of `option`, as a whole number written in decimal digits
// only, within [low, high]; throws UsageError naming the option otherwise.
std::int64_t ParseOptionNumber(std::string_view option, std::string_view text, std::int64_t low,
                               std::int64_t high);

}  // namespace lbcv::cli
