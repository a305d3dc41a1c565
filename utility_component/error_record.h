// The error record a failed call leaves for its caller's thread, and the
// failure code that goes with an error number.
#pragma once

#include <cstdint>
#include <string>

#include "utility_component/solvane_utility.h"

namespace ardeno::component {

// Negative numbers are failure codes already; a run-time error number n
// becomes 0x800A0000 + n.
SolvaneHResult ResultOfNumber(std::int32_t number);

void ClearErrorRecord();

// Call only inside a catch block: keeps the failure being handled as the
// thread's error record and returns its failure code.
SolvaneHResult RecordCurrentFailure() noexcept;

}  // namespace ardeno::component
