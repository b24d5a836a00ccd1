// Numbers as lbcv-records writes them for people: 1,234,567.
#pragma once

#include <concepts>
#include <string>

namespace lbcv::records {

// Decimal digits, with a sign in front or not, given commas between groups of three.
std::string GroupDigits(std::string digits);

// The number in decimal with a comma between groups of three digits.
template <std::integral Number>
std::string Grouped(Number number) {
  return GroupDigits(std::to_string(number));
}

}  // namespace lbcv::records
