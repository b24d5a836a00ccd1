// The record layout's sequence field: label numbers right-justified in nine
// characters, and the first nine digits of the numbers that have more.
#include "convert/record_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace lbcv::record_layout {
namespace {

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
    const auto field = SequenceField(c.number);
    EXPECT_EQ(std::string(field.data(), field.size()), c.field) << c.number;
  }
}

}  // namespace
}  // namespace lbcv::record_layout
