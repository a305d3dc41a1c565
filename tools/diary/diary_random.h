// The diary simulator's dice. The engine's sequence is fixed by the standard;
// the distributions are written here because the standard library's differ
// between implementations, and a seed must give the same diary everywhere.
#pragma once

#include <cstdint>
#include <random>

namespace ardeno::tools {

class DiaryRandom {
 public:
  explicit DiaryRandom(std::uint32_t seed) : engine_(seed) {}

  // Uniform over low to high, both included (high - low below 2^32).
  std::int64_t Between(std::int64_t low, std::int64_t high);
  // True with the given probability (0 to 1).
  bool Chance(double probability);

 private:
  std::mt19937 engine_;
};

}  // namespace ardeno::tools
