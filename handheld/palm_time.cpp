// Handheld time stamps and XML date-times as desktop date-times.
#include <cmath>
#include <cstdio>
#include <string>

#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/number_parsing.h"

namespace ardeno {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// 1 January 1904, the handheld's epoch, as a desktop date-time.
constexpr double kPalmEpochDays = 1462.0;
constexpr double kUnsigned32Range = 4294967296.0;
// 1 January 100 and 31 December 9999 23:59:59, the range a date-time may hold.
constexpr double kFirstDateTime = -657434.0;
constexpr double kLastDateTime = 2958465.99999;

// Reads the whole text with a scanf format of three numbers; true when it matched exactly.
bool ScanThree(const std::string& text, const char* format, int& a, int& b, int& c) {
  int consumed = -1;
  return std::sscanf(text.c_str(), format, &a, &b, &c, &consumed) == 3 &&
         consumed == static_cast<int>(text.size());
}

bool ValidDate(int year, int month, int day) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

double CSolvaneUtil::TCPalmTimeToDbl(double x) { return x < 0 ? x + kUnsigned32Range : x; }

DesktopDateTime CSolvaneUtil::DblPalmTimeToDate(double seconds) {
  return seconds / kSecondsPerDay + kPalmEpochDays;
}

DesktopDateTime CSolvaneUtil::PalmTimeToVBDate(const std::string& llDateInSecs) {
  try {
    const DesktopDateTime result = DblPalmTimeToDate(TCPalmTimeToDbl(NumberFromText(llDateInSecs)));
    if (result < kFirstDateTime || result > kLastDateTime) throw Error(kErrOverflow, "Overflow");
    return result;
  } catch (const Error& error) {
    platform::dialogs().Show("Err in PalmTimeToVBDate " + error.description(),
                             platform::Buttons::Ok);
    return 0;
  }
}

DesktopDateTime CSolvaneUtil::VBDateFromXML(const std::string& lsDateStr) {
  const auto separator = lsDateStr.find('T');
  if (separator == std::string::npos) return 0;
  const std::string datePart = lsDateStr.substr(0, separator);
  const std::string timePart = lsDateStr.substr(separator + 1);

  DesktopDateTime result = 0;
  int year = 0, month = 0, day = 0;
  if (ScanThree(datePart, "%4d-%2d-%2d%n", year, month, day) && ValidDate(year, month, day)) {
    result += FromCalendar({year, month, day, 0, 0, 0});
  }
  int hour = 0, minute = 0, second = 0;
  if (ScanThree(timePart, "%2d:%2d:%2d%n", hour, minute, second) && hour >= 0 && hour < 24 &&
      minute >= 0 && minute < 60 && second >= 0 && second < 60) {
    result += (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
  }
  return result;
}

}  // namespace ardeno
