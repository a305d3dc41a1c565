// The UTC "now" of the database rows.
#include "studydb/utc_time.h"

#include <cmath>

#include "platform/desktop_date_time.h"
#include "platform/environment.h"

namespace ardeno::studydb {

namespace {

double RoundHalfToEven(double value) {
  // std::round takes halves away from zero, so a half is halved, rounded and doubled instead: 2.5
  // gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2 * std::round(value / 2);
  return std::round(value);
}

}  // namespace

DateTime LocalNowPlusBias(double zoneBiasMinutes) {
  const DesktopDateTime local = FromLocalTime(platform::clock().Now());
  return DateTime{AddMinutes(local, RoundHalfToEven(zoneBiasMinutes))};
}

}  // namespace ardeno::studydb
