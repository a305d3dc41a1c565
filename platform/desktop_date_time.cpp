// Conversions of the desktop date-time to calendar fields and database text.
#include "platform/desktop_date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace ardeno {

namespace {

namespace chr = std::chrono;

// Converts between a count of days held as a double, calendar fields and text, with day 0 at the
// date below. ToCalendar and FromCalendar are the two directions; ToDatabaseText builds on the
// first, FromLocalTime on the second. The general texts bypass the day count and go from local
// fields through FormatGeneral to strftime.
constexpr chr::sys_days kEpoch = chr::sys_days{chr::year{1899} / 12 / 30};

std::string FormatGeneral(const std::tm& local) {
  const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
  char buffer[128];
  // The text follows the process's time locale; one too long for the buffer comes back empty.
  const std::size_t length =
      std::strftime(buffer, sizeof buffer, midnight ? "%x" : "%x %X", &local);
  return std::string(buffer, length);
}

}  // namespace

CalendarTime ToCalendar(DesktopDateTime value) {
  // Rounding before the split lets a carry reach the date: 1.999999 gives 172800 seconds, so day 2
  // at 00:00:00.
  const auto total_seconds = static_cast<long long>(std::llround(value * 86400.0));
  long long days = total_seconds / 86400;
  long long seconds_of_day = total_seconds % 86400;
  // Division truncates toward zero, so a time before the epoch leaves a negative remainder: -0.25
  // gives day 0 and -21600, corrected to day -1 and 64800, which is 29 December 1899 18:00.
  if (seconds_of_day < 0) {
    seconds_of_day += 86400;
    --days;
  }
  const chr::year_month_day date{kEpoch + chr::days{days}};
  CalendarTime time;
  time.year = static_cast<int>(date.year());
  time.month = static_cast<int>(static_cast<unsigned>(date.month()));
  time.day = static_cast<int>(static_cast<unsigned>(date.day()));
  time.hour = static_cast<int>(seconds_of_day / 3600);
  time.minute = static_cast<int>(seconds_of_day / 60 % 60);
  time.second = static_cast<int>(seconds_of_day % 60);
  return time;
}

DesktopDateTime FromCalendar(const CalendarTime& time) {
  const chr::sys_days date{chr::year{time.year} / time.month / time.day};
  const double days = static_cast<double>((date - kEpoch).count());
  // 1 January 1900 12:00 gives 2 + 43200 / 86400 = 2.5.
  return days + (time.hour * 3600.0 + time.minute * 60.0 + time.second) / 86400.0;
}

DesktopDateTime FromLocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return FromCalendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec});
}

std::string GeneralDateTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return FormatGeneral(local);
}

std::string GeneralDateTimeText(const CalendarTime& local) {
  std::tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  return FormatGeneral(fields);
}

std::string ToDatabaseText(DesktopDateTime value) {
  const CalendarTime t = ToCalendar(value);
  // Written by hand for the years of four digits: every time of an export comes here.
  if (t.year >= 0 && t.year <= 9999) {
    std::string text = "0000-00-00 00:00:00";
    const auto put = [&](std::size_t at, int number, int digits) {
      // Digits fill from the right, so 7 in two places becomes 07.
      for (int i = digits - 1; i >= 0; --i, number /= 10) {
        text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + number % 10);
      }
    };
    put(0, t.year, 4);
    put(5, t.month, 2);
    put(8, t.day, 2);
    put(11, t.hour, 2);
    put(14, t.minute, 2);
    put(17, t.second, 2);
    return text;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

DesktopDateTime AddMinutes(DesktopDateTime value, double minutes) {
  // A day has 1440 minutes, so 90 adds 0.0625.
  return value + minutes / 1440.0;
}

}  // namespace ardeno
