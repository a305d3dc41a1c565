// Calendar days and Palm times for the diary simulator.
#include "tools/diary/diary_time.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/desktop_date_time.h"
#include "platform/environment.h"
#include "platform/error.h"

namespace ardeno::tools {

namespace {

// 1 January 1904, day 0 of the handheld's clock, as a desktop date-time.
constexpr std::int64_t kDay1904 = 1462;

// Accepts plain digits only, so signs and blanks fail; value is left untouched on failure.
bool ReadTwoDigits(const std::string& text, std::size_t at, int& value) {
  if (at + 2 > text.size()) return false;
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return false;
  value = (high - '0') * 10 + (low - '0');
  return true;
}

}  // namespace

std::int64_t DayNumber(const CalendarDate& date) {
  return static_cast<std::int64_t>(FromCalendar({date.year, date.month, date.day})) - kDay1904;
}

CalendarDate DateOfDay(std::int64_t dayNumber) {
  const CalendarTime time = ToCalendar(static_cast<DesktopDateTime>(dayNumber + kDay1904));
  return {time.year, time.month, time.day};
}

// The second remainder keeps days before 1904 in range: day -6 gives -1, then 6, a Saturday. Day 2
// gives 7 % 7 = 0, a Sunday.
int Weekday(std::int64_t dayNumber) {
  // 1 January 1904 was a Friday.
  return static_cast<int>(((dayNumber + 5) % 7 + 7) % 7);
}

std::uint32_t PalmTime(std::int64_t dayNumber, std::int64_t secondOfDay) {
  // The second may lie outside the day and simply carries over; ContingentPrompts passes day 0
  // with a whole Palm time. The sum is made in 64 bits so that the range check sees the true
  // value.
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
  // With the length fixed here, the reads at positions 0, 2, 5 and 8 below stay inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int century = 0, year_in_century = 0, month = 0, day = 0;
  if (!ReadTwoDigits(text, 0, century) || !ReadTwoDigits(text, 2, year_in_century) ||
      !ReadTwoDigits(text, 5, month) || !ReadTwoDigits(text, 8, day)) {
    return std::nullopt;
  }
  // The year was read as two halves: 20 and 24 make 2024.
  const CalendarDate date{century * 100 + year_in_century, month, day};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  // Turns the date into a day number and back to catch days their month lacks, such as 30
  // February: unless the same month and day return, the date is refused.
  const CalendarDate normalised = DateOfDay(DayNumber(date));
  if (normalised.month != month || normalised.day != day) return std::nullopt;
  return date;
}

std::string FormatDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string FormatClockTime(std::int64_t secondOfDay) {
  char text[8];
  // Seconds are dropped, not rounded: 34259 gives 09:30. Hours do not wrap, so 86400 gives 24:00.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(secondOfDay / 3600),
                static_cast<int>(secondOfDay / 60 % 60));
  return text;
}

CalendarDate Today() {
  const std::time_t now = platform::clock().Now();
  std::tm local{};
  ::localtime_r(&now, &local);
  // The C library counts years from 1900 and months from 0, so 124 and 1 mean February 2024.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace ardeno::tools
