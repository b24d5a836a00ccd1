// The record layout's sequence field: label numbers right-justified in nine
// characters, and the first nine digits of the numbers that have more.
#include "convert/record_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lbcv::record_layout {
namespace {

// The nine characters PutSequenceField puts for label n.
std::string SequenceField(std::int64_t n) {
  std::string field(kSequenceWidth, '?');
  PutSequenceField(field.data(), n);
  return field;
}

TEST(SequenceField, RightJustifiedThenTheFirstNineDigits) {
  const struct {
    std::int64_t number;
    std::string field;
  } cases[] = {
      {0, "        0"},
      {1, "        1"},
      {10, "       10"},
      {10000, "    10000"},
      {100000001, "100000001"},
      {12, "       12"},
      {1234567, "  1234567"},
      {999999999, "999999999"},
      {1000000000, "100000000"},
      {1234567890, "123456789"},
      {98765432109876, "987654321"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SequenceField(c.number), c.field) << c.number;
  }
}

// The number's decimal text, cut to nine digits and right-justified in nine.
std::string DecimalField(std::int64_t number) {
  std::string digits = std::to_string(number).substr(0, 9);
  return std::string(9 - digits.size(), ' ') + digits;
}

TEST(SequenceField, AgreesWithTheDecimalText) {
  // The digits are made eight at once: every digit value at every position,
  // every count of leading blanks, and the ends of each length.
  std::vector<std::int64_t> numbers;
  for (std::int64_t n = 0; n < 200'000; ++n) numbers.push_back(n);
  for (std::int64_t scale = 1; scale <= 10'000'000'000; scale *= 10) {
    for (std::int64_t digit = 1; digit <= 9; ++digit) {
      numbers.push_back(digit * scale);
      numbers.push_back(digit * scale - 1);
      numbers.push_back(digit * scale + 1);
      numbers.push_back(digit * 111'111'111 % (scale * 10) + scale);
    }
  }
  for (std::int64_t n = 999'999'000; n <= 1'000'001'000; ++n) numbers.push_back(n);
  for (std::int64_t n : {123'456'789, 987'654'321, 909'090'909, 90'909'090, 99'999'999}) {
    numbers.push_back(n);
  }
  for (std::int64_t n : numbers) {
    ASSERT_EQ(SequenceField(n), DecimalField(n)) << n;
  }
}

}  // namespace
}  // namespace lbcv::record_layout
