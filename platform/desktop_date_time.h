// The desktop date-time: days since 30 December 1899 00:00:00 with the time of
// day as the fraction, the scale of the study database's date-time columns.
#pragma once

#include <ctime>
#include <string>

namespace ardeno {

using DesktopDateTime = double;

struct CalendarTime {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Whole seconds are rounded to the nearest; a date-time never shows 60 seconds.
CalendarTime ToCalendar(DesktopDateTime value);
DesktopDateTime FromCalendar(const CalendarTime& time);

// The local wall-clock time of `when` as a desktop date-time.
DesktopDateTime FromLocalTime(std::time_t when);

// The regional general date-time text of `when` in local time: date and
// time, the time left out at exactly midnight.
std::string GeneralDateTimeText(std::time_t when);
// The same text for a calendar time that already is local time.
std::string GeneralDateTimeText(const CalendarTime& local);

// "YYYY-MM-DD HH:MM:SS", the study database's text form.
std::string ToDatabaseText(DesktopDateTime value);

// Adds whole minutes, as a date-time.
DesktopDateTime AddMinutes(DesktopDateTime value, double minutes);

}  // namespace ardeno
