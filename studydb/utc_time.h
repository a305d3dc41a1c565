// The UTC "now" that rows of the study database are stamped with.
#pragma once

#include "studydb/value.h"

namespace ardeno::studydb {

// The local time of the environment's clock plus the zone bias, the bias taken as
// whole minutes (halves rounded to the even number): the time in UTC.
DateTime LocalNowPlusBias(double zoneBiasMinutes);

}  // namespace ardeno::studydb
