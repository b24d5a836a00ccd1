// Grouped numbers: commas from the right, never before a sign, for every
// integer width the messages use.
#include "console/grouped_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace lbcv {
namespace {

TEST(GroupedNumberTest, PutsCommasBetweenGroupsOfThreeFromTheRight) {
  const struct {
    std::int64_t number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-999, "-999"},
      {-1000, "-1,000"},
      {1234567, "1,234,567"},
      {-100000, "-100,000"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Grouped(c.number), c.text) << c.number;
  EXPECT_EQ(Grouped(std::numeric_limits<std::size_t>::max()), "18,446,744,073,709,551,615");
}

TEST(GroupedNumberTest, CountsInTheSingularOnlyForOne) {
  EXPECT_EQ(Counted(1, "record"), "1 record");
  EXPECT_EQ(Counted(0, "record"), "0 records");
  EXPECT_EQ(Counted(std::size_t{1104}, "label"), "1,104 labels");
}

}  // namespace
}  // namespace lbcv
