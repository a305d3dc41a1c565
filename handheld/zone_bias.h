// The zone bias: the minutes to add to local time to get UTC.
#pragma once

#include <ctime>

namespace ardeno {

// The bias in force at `when` under the process's time zone.
double ZoneBiasAt(std::time_t when);

// The bias in force now.
double GetZoneBias();

}  // namespace ardeno
