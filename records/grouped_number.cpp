// Grouped numbers: the commas put in from the right.
#include "records/grouped_number.h"

namespace lbcv::records {

std::string GroupDigits(std::string digits) {
  const std::size_t first = !digits.empty() && digits.front() == '-' ? 1 : 0;
  for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace lbcv::records
