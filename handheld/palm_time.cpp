// Handheld time stamps and XML date-times as desktop date-times.
#include <cmath>
#include <string>

#include "handheld/iso_date_time.h"
#include "handheld/solvane_util.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/number_parsing.h"

namespace ardeno {

namespace {

// Converts handheld seconds and XML texts to desktop date-times, which count days. Text stamps
// pass through TCPalmTimeToDbl to undo a negative sign, then DblPalmTimeToDate scales them and
// shifts the epoch, and only then is the range checked.
constexpr double kSecondsPerDay = 86400.0;
// 1 January 1904, the handheld's epoch, as a desktop date-time.
constexpr double kPalmEpochDays = 1462.0;
constexpr double kUnsigned32Range = 4294967296.0;
// 1 January 100 and 31 December 9999 23:59:59, the range a date-time may hold.
constexpr double kFirstDateTime = -657434.0;
constexpr double kLastDateTime = 2958465.99999;

}  // namespace

// A stamp read as a signed 32-bit number is brought back to its unsigned value: -1 becomes
// 4294967295.
double CSolvaneUtil::TCPalmTimeToDbl(double x) { return x < 0 ? x + kUnsigned32Range : x; }

DesktopDateTime CSolvaneUtil::DblPalmTimeToDate(double seconds) {
  // 86400 seconds give 1 + 1462 = 1463, which is 2 January 1904.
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

DesktopDateTime CSolvaneUtil::PalmTimeToVBDate(std::optional<std::uint32_t> seconds) {
  if (!seconds) return PalmTimeToVBDate(std::string());
  // No range check is needed: the largest 32-bit value gives about 51172 days, well below the
  // upper limit.
  return DblPalmTimeToDate(*seconds);
}

DesktopDateTime CSolvaneUtil::VBDateFromXML(const std::string& lsDateStr) {
  return DateTimeFromIsoText(lsDateStr).value_or(0);
}

}  // namespace ardeno
