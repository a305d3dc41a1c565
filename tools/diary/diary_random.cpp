// The diary simulator's dice: rejection sampling over the engine's 32-bit draws.
#include "tools/diary/diary_random.h"

#include <stdexcept>

namespace ardeno::tools {

namespace {
constexpr std::uint64_t kDrawRange = std::uint64_t{1} << 32;
}

std::int64_t DiaryRandom::Between(std::int64_t low, std::int64_t high) {
  if (high < low) throw std::invalid_argument("DiaryRandom::Between: empty range");
  const auto span = static_cast<std::uint64_t>(high - low) + 1;
  if (span > kDrawRange) throw std::invalid_argument("DiaryRandom::Between: range too wide");
  // Draws at or above the last whole multiple of span would favour small values.
  const std::uint64_t limit = kDrawRange - kDrawRange % span;
  std::uint64_t draw = 0;
  do {
    draw = engine_();
  } while (draw >= limit);
  return low + static_cast<std::int64_t>(draw % span);
}

bool DiaryRandom::Chance(double probability) {
  return static_cast<double>(engine_()) < probability * static_cast<double>(kDrawRange);
}

}  // namespace ardeno::tools
