// The sample of kill points taken from a program's step trace.
#include "tests/support/kill_points.h"

#include <map>
#include <utility>

namespace ardeno::testing {

// Notes the first and last index of each distinct place in one pass, then gathers these as steps,
// with evenly spaced ones, in a set that merges duplicates.
std::set<std::size_t> KillPoints(const std::vector<std::string>& places, std::size_t evenly) {
  std::set<std::size_t> points;
  std::map<std::string, std::pair<std::size_t, std::size_t>> span;
  for (std::size_t i = 0; i < places.size(); ++i) {
    auto [it, fresh] = span.try_emplace(places[i], i, i);
    if (!fresh) it->second.second = i;
  }
  for (const auto& [place, range] : span) {
    points.insert(range.first + 1);
    points.insert(range.second + 1);
  }
  // With 10 places and evenly 3, this adds 2, 5 and 7.
  for (std::size_t k = 1; k <= evenly; ++k) points.insert(places.size() * k / (evenly + 1));
  return points;
}

}  // namespace ardeno::testing
