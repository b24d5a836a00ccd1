// Digits only, so that a sign, a space or "0x" is refused rather than read;
// the value is built with a check before each step, so that no number of
// digits can overflow.
#include "lbcv_records/option_number.h"

#include <string>

namespace lbcv::cli {

std::int64_t ParseOptionNumber(std::string_view option, std::string_view text, std::int64_t low,
                               std::int64_t high) {
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    throw UsageError(std::string(option) + " wants a whole number from " + range + ", not '" +
                     std::string(text) + "'");
  }
  std::int64_t value = 0;
  for (const char digit : text) {
    if (value > (high - (digit - '0')) / 10) {
      throw UsageError(std::string(option) + " must be " + range + ", not " + std::string(text));
    }
    value = value * 10 + (digit - '0');
  }
  if (value < low) {
    throw UsageError(std::string(option) + " must be " + range + ", not " + std::string(text));
  }
  return value;
}

}  // namespace lbcv::cli
