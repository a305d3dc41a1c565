// The zone bias from the C library's view of local time. The offset in force is
// taken as it is, daylight saving or not, so that a zone without daylight rules
// keeps its real offset.
#include "handheld/zone_bias.h"

#include "platform/environment.h"

namespace ardeno {

double ZoneBiasAt(std::time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return 0;
  return -static_cast<double>(local.tm_gmtoff) / 60.0;
}

double GetZoneBias() { return ZoneBiasAt(platform::clock().Now()); }

}  // namespace ardeno
