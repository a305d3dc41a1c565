// Time for tests: a clock that says what the test sets, and a time zone for a scope.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace ardeno::testing {

class FixedClock : public platform::Clock {
 public:
  FixedClock() = default;
  explicit FixedClock(std::time_t moment) : now(moment) {}
  std::time_t Now() override { return now; }

  std::time_t now = 0;
};

// The process's time zone for the scope, as TZ names it, with the C library told.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace ardeno::testing
