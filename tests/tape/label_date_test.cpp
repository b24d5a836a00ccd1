// Label dates: the century digit, leap years and the ends of the range.
#include "tape/label_date.h"

#include <gtest/gtest.h>

namespace lbcv::tape {
namespace {

// The first column is the century: blank for 19xx, 0 for 20xx, 1 for 21xx. Two digits of the year
// and three for the day of the year follow. 1 March is day 060 in 2100, which is no leap year,
// while 29 February is day 060 in 2000.
TEST(LabelDate, WritesCenturyYearAndDayOfYear) {
  const struct {
    const char* iso;
    const char* label;
  } cases[] = {{"2026-12-25", "026359"}, {"1999-12-31", " 99365"}, {"2000-02-29", "000060"},
               {"2024-12-31", "024366"}, {"2100-03-01", "100060"}, {"1900-01-01", " 00001"},
               {"2155-12-31", "155365"}};
  for (const auto& c : cases) {
    const auto date = ParseIsoDate(c.iso);
    ASSERT_TRUE(date) << c.iso;
    EXPECT_EQ(LabelDate(*date), c.label) << c.iso;
    EXPECT_EQ(ParseLabelDate(c.label), date) << c.label;
    EXPECT_EQ(IsoDate(*date), c.iso);
  }
}

TEST(LabelDate, RefusesWhatIsNoDay) {
  for (const char* text : {"2026-02-29", "2100-02-29", "2026-13-01", "2026-00-10", "2026-1-01",
                           "1899-12-31", "2156-01-01", "2026-12-32", "2026/12/25", ""}) {
    EXPECT_FALSE(ParseIsoDate(text)) << text;
  }
  // Day 000 does not exist, and day 366 is refused because 2026 has 365 days. A blank may stand
  // for the century but not inside the year.
  for (const char* text : {"026000", "026366", "A26001", "02600", "0 6001"}) {
    EXPECT_FALSE(ParseLabelDate(text)) << text;
  }
}

TEST(LabelDate, NeverIsThePermanentRetentionDay) {
  EXPECT_EQ(LabelDate(kNeverExpires), " 99365");
}

TEST(DateOfEpochSeconds, IsTheUtcDay) {
  EXPECT_EQ(DateOfEpochSeconds(0), (CalendarDate{1970, 1, 1}));
  EXPECT_EQ(DateOfEpochSeconds(951782400), (CalendarDate{2000, 2, 29}));
  EXPECT_EQ(DateOfEpochSeconds(951782399), (CalendarDate{2000, 2, 28}));
  EXPECT_EQ(DateOfEpochSeconds(1798156800), (CalendarDate{2026, 12, 25}));
  // Seconds before 1970 must round down to the day before; division that truncates toward zero
  // would give 1 January 1970.
  EXPECT_EQ(DateOfEpochSeconds(-1), (CalendarDate{1969, 12, 31}));
}

}  // namespace
}  // namespace lbcv::tape
