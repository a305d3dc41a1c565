// A bounded sample of the points a program passes, for the tests that kill it
// at each point of the sample.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace ardeno::testing {

// Of `places`, the program's own trace of the points it passed in order, the
// steps (counted from 1) to kill at: the first and last passing of every kind
// of place, and `evenly` more spread evenly over the whole trace.
std::set<std::size_t> KillPoints(const std::vector<std::string>& places, std::size_t evenly);

}  // namespace ardeno::testing
