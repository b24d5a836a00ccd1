// Numbers as the messages of lbcv-records write them, in groups of three
// digits: 1,234,567.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace lbcv {

template <std::integral Number>
std::string Grouped(Number number) {
  std::string digits = std::to_string(number);
  const std::size_t first = digits.front() == '-' ? 1 : 0;
  for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// "1 label", "1,104 labels": the noun in the singular, an s added for the plural.
template <std::integral Number>
std::string Counted(Number count, std::string_view noun) {
  return Grouped(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace lbcv
