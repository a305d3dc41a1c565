// The wall clock, behind an interface so tests can fix "now".
#pragma once

#include <ctime>

namespace ardeno::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::time_t Now() = 0;
};

class SystemClock : public Clock {
 public:
  std::time_t Now() override { return std::time(nullptr); }
};

}  // namespace ardeno::platform
