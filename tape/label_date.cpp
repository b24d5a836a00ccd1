// Calendar arithmetic for label dates, proleptic Gregorian, without the C
// library's time zone.
#include "tape/label_date.h"

#include <array>
#include <cstdio>

namespace lbcv::tape {

namespace {

// Turns ISO dates, epoch seconds and six-character label dates into a CalendarDate and back. The
// two parsers check their text and return none for a bad date; the formatters and the day
// arithmetic check nothing and rely on a valid date. The month lengths and the leap rule here
// serve both directions.
bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

int DayOfYear(const CalendarDate& date) {
  int day = date.day;
  for (int month = 1; month < date.month; ++month) day += DaysInMonth(date.year, month);
  return day;
}

// Takes no sign or blank and has no overflow test; the callers pass at most four characters.
bool Digits(std::string_view text, int& value) {
  value = 0;
  if (text.empty()) return false;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + (digit - '0');
  }
  return true;
}

}  // namespace

std::optional<CalendarDate> ParseIsoDate(std::string_view text) {
  CalendarDate date;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !Digits(text.substr(0, 4), date.year) || !Digits(text.substr(5, 2), date.month) ||
      !Digits(text.substr(8, 2), date.day)) {
    return std::nullopt;
  }
  // The month's range is tested before DaysInMonth uses it as an index.
  if (date.year < kFirstLabelYear || date.year > kLastLabelYear || date.month < 1 ||
      date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

// Days to a civil date, after Howard Hinnant's chrono-compatible algorithm.
CalendarDate DateOfEpochSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  // Division truncates towards zero, so a time before 1970 needs one day less: -1 second is day
  // -1, 1969-12-31.
  if (seconds % 86400 < 0) --days;
  // Moves day 0 from 1970-01-01 to 0000-03-01. Years counted from March have the leap day at their
  // end.
  days += 719468;
  // An era is 400 years, 146097 days; the subtraction makes the division round down for negative
  // days.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const auto day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const auto month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  // January and February belong to the March year before, hence the 1. Second 0 gives day of era
  // 135080, year 369 of era 4 and shifted month 10, so January 1970.
  const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

std::string LabelDate(const CalendarDate& date) {
  const int century = date.year / 100 - 19;
  char text[8];
  // 2024-03-01 is day 31 + 29 + 1 = 61 and becomes 024061; a year in 19xx begins with a blank.
  std::snprintf(text, sizeof text, "%c%02d%03d",
                century == 0 ? ' ' : static_cast<char>('0' + century - 1), date.year % 100,
                DayOfYear(date));
  return text;
}

std::optional<CalendarDate> ParseLabelDate(std::string_view text) {
  int yearInCentury = 0;
  int dayOfYear = 0;
  if (text.size() != 6 || !Digits(text.substr(1, 2), yearInCentury) ||
      !Digits(text.substr(3, 3), dayOfYear)) {
    return std::nullopt;
  }
  int century = 19;
  if (text[0] >= '0' && text[0] <= '9') {
    century = 20 + (text[0] - '0');
  } else if (text[0] != ' ') {
    return std::nullopt;
  }
  CalendarDate date{century * 100 + yearInCentury, 1, 1};
  // Refuses day 0, so the label date 000000 gives none, and bounds the loop below to December.
  if (dayOfYear < 1 || dayOfYear > (IsLeap(date.year) ? 366 : 365)) return std::nullopt;
  while (dayOfYear > DaysInMonth(date.year, date.month)) {
    dayOfYear -= DaysInMonth(date.year, date.month);
    ++date.month;
  }
  date.day = dayOfYear;
  return date;
}

std::string IsoDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

}  // namespace lbcv::tape
