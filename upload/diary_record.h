// Reading the fields of the handheld's session and answer records: F1 the
// session key, F2 the Palm time, F3 to F5 texts, F6 the record's unique id.
#pragma once

#include <string>

#include "handheld/solvane_util.h"

namespace ardeno {

// Field F<number> without leading and trailing white space; "" when the
// record has no such field.
std::string FieldOf(const ModifiedRecord& record, int number);

// The Palm time of F2 in seconds, for ordering records in time; 0 when F2
// holds no number.
double PalmSecondsOf(const ModifiedRecord& record);

}  // namespace ardeno
