// Calendar days and Palm times for the diary simulator.
#include "tools/diary_time.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/environment.h"
#include "platform/error.h"

namespace ardeno::tools {

namespace {

// Days from 1 January 1970 in the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil and civil_from_days).
std::int64_t DaysFromEpoch(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so that a leap day falls at the end of its year. January and
  // February therefore belong to the year before.
  year -= month <= 2;
  // Division rounds toward zero, so negative years are shifted first to round down: year -1 falls
  // in era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  // The fraction yields the days before each month counted from March: 0 for March, 31 for April,
  // 61 for May.
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years always has 146097 days. For 1 January 1904 the era is 4 and the day of the
  // era 110973, which gives 584388 + 110973 - 719468 = -24107.
  return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

CalendarDate DateFromEpoch(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto day_of_era = static_cast<unsigned>(days - era * 146097);
  // Leap days are taken out before dividing by 365. The last term matters only on the final day of
  // an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned shifted_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  // Turns months counted from March back into calendar months. The next line then returns January
  // and February to the following calendar year.
  const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

// This is -24107. It is computed when the program starts, so static initialisers in other source
// files should not call DayNumber or DateOfDay: the order between them is not fixed.
const std::int64_t kDay1904 = DaysFromEpoch(1904, 1, 1);

// Accepts plain digits only, so signs and spaces fail. The value is left unchanged on failure.
bool ReadTwoDigits(const std::string& text, std::size_t at, int& value) {
  if (at + 2 > text.size()) return false;
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return false;
  value = (high - '0') * 10 + (low - '0');
  return true;
}

}  // namespace

// The date is not checked. A day past the end of its month runs on into the next, so 31 April
// counts as 1 May.
std::int64_t DayNumber(const CalendarDate& date) {
  return DaysFromEpoch(date.year, static_cast<unsigned>(date.month),
                       static_cast<unsigned>(date.day)) -
         kDay1904;
}

CalendarDate DateOfDay(std::int64_t dayNumber) { return DateFromEpoch(dayNumber + kDay1904); }

// Adding 7 after the first remainder keeps days before 1904 in range: day -1 gives 4, a Thursday.
int Weekday(std::int64_t dayNumber) {
  // 1 January 1904 was a Friday.
  return static_cast<int>(((dayNumber + 5) % 7 + 7) % 7);
}

std::uint32_t PalmTime(std::int64_t dayNumber, std::int64_t secondOfDay) {
  // The sum is made in 64 bits so that the range test sees the true value before it is narrowed.
  // The last moment that fits is day 49710 at second 23295, or 06:28:15.
  const std::int64_t seconds = dayNumber * kSecondsPerDay + secondOfDay;
  if (seconds < 0 || seconds > std::numeric_limits<std::uint32_t>::max()) {
    throw Error(kErrOverflow, "the diary reaches " + FormatDate(DateOfDay(dayNumber)) +
                                  ", which a handheld time cannot hold");
  }
  return static_cast<std::uint32_t>(seconds);
}

std::int64_t DayOfPalmTime(std::uint32_t palmTime) { return palmTime / kSecondsPerDay; }

std::int64_t SecondOfPalmTime(std::uint32_t palmTime) { return palmTime % kSecondsPerDay; }

std::optional<CalendarDate> ParseDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int century = 0, year_in_century = 0, month = 0, day = 0;
  if (!ReadTwoDigits(text, 0, century) || !ReadTwoDigits(text, 2, year_in_century) ||
      !ReadTwoDigits(text, 5, month) || !ReadTwoDigits(text, 8, day)) {
    return std::nullopt;
  }
  const CalendarDate date{century * 100 + year_in_century, month, day};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  // Converting there and back exposes days the month lacks: 2023-02-29 returns as 1 March. Such a
  // day always lands in another month, so the year need not be compared.
  const CalendarDate normalised = DateFromEpoch(
      DaysFromEpoch(date.year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
  if (normalised.month != month || normalised.day != day) return std::nullopt;
  return date;
}

std::optional<std::int64_t> ParseClockTime(const std::string& text) {
  // The length test comes first because it guarantees that the separators read by index below
  // exist. "07:30" gives 27000.
  if (text.size() != 5 && text.size() != 8) return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  if (!ReadTwoDigits(text, 0, hour) || text[2] != ':' || !ReadTwoDigits(text, 3, minute)) {
    return std::nullopt;
  }
  if (text.size() == 8 && (text[5] != ':' || !ReadTwoDigits(text, 6, second))) return std::nullopt;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return hour * 3600 + minute * 60 + second;
}

std::string FormatDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// Seconds are dropped, not rounded: 27059 still gives "07:30". The value should lie within one
// day, since hours are not wrapped at 24.
std::string FormatClockTime(std::int64_t secondOfDay) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60));
  return text;
}

CalendarDate Today() {
  // The moment comes from the platform clock and not straight from the system, so the default
  // start date follows whatever that clock reports.
  const std::time_t now = platform::clock().Now();
  std::tm local{};
  ::localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace ardeno::tools
