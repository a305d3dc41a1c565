// The middle of a benchmark's repeated timings, which one slow run cannot move.
#pragma once

#include <vector>

namespace ardeno::bench {

// The median of the values (the upper one of the middle two); values is not empty.
double Median(std::vector<double> values);

}  // namespace ardeno::bench
