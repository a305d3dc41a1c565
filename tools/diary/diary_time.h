// Calendar days and Palm times for the diary simulator. A Palm time counts the
// seconds since 1 January 1904 00:00:00 on the handheld's own clock, so a
// local calendar date and time of day map to it without any time zone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ardeno::tools {

inline constexpr std::int64_t kSecondsPerDay = 86400;

struct CalendarDate {
  int year = 1904;
  int month = 1;
  int day = 1;
};

// Days since 1 January 1904 (day 0).
std::int64_t DayNumber(const CalendarDate& date);
CalendarDate DateOfDay(std::int64_t dayNumber);
// 0 for Sunday to 6 for Saturday.
int Weekday(std::int64_t dayNumber);

// The Palm time of a second of a day. Throws ardeno::Error for a moment the
// 32-bit field cannot hold (before 1904 or after 6 February 2040).
std::uint32_t PalmTime(std::int64_t dayNumber, std::int64_t secondOfDay);
std::int64_t DayOfPalmTime(std::uint32_t palmTime);
std::int64_t SecondOfPalmTime(std::uint32_t palmTime);

// "YYYY-MM-DD"; nothing for another form or a date that does not exist.
std::optional<CalendarDate> ParseDate(const std::string& text);

std::string FormatDate(const CalendarDate& date);       // "YYYY-MM-DD"
std::string FormatClockTime(std::int64_t secondOfDay);  // "HH:MM"

// The local calendar date of today.
CalendarDate Today();

}  // namespace ardeno::tools
