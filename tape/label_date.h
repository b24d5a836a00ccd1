// The dates of data set labels: a calendar date from YYYY-MM-DD or from a
// count of seconds since 1970 (UTC), written as cyyddd: the century (blank
// for 19xx, 0 for 20xx, 1 for 21xx ...), the year in it, the day of the year.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lbcv::tape {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  bool operator==(const CalendarDate&) const = default;
};

// The years a label date holds for its readers: z/OS takes 1900 to 2155.
inline constexpr int kFirstLabelYear = 1900;
inline constexpr int kLastLabelYear = 2155;

// The expiration date that tape management systems keep as "never": 1999-365,
// written " 99365".
inline constexpr CalendarDate kNeverExpires{1999, 12, 31};

// YYYY-MM-DD, a real day from 1900 to 2155; none otherwise.
std::optional<CalendarDate> ParseIsoDate(std::string_view text);

// The UTC date of `seconds` since 1970-01-01 (negative before it).
CalendarDate DateOfEpochSeconds(std::int64_t seconds);

// `date` as cyyddd; the year must be a label year.
std::string LabelDate(const CalendarDate& date);

// cyyddd back to a date; none when it is not one (day 0 among them).
std::optional<CalendarDate> ParseLabelDate(std::string_view text);

// YYYY-MM-DD.
std::string IsoDate(const CalendarDate& date);

}  // namespace lbcv::tape
