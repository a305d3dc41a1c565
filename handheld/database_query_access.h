// How the handheld layer reads a failure it has caught: the number and the
// description that its messages and log lines report.
#pragma once

#include <cstdint>
#include <string>

namespace ardeno {

struct CaughtFailure {
  std::int32_t number = 0;
  std::string description;
};

// Call only inside a catch block: the failure being handled.
CaughtFailure CurrentFailure();

}  // namespace ardeno
