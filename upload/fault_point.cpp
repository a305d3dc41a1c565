// Places in the upload where a fault test may have the conduit die.
#include "upload/fault_point.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace ardeno {

namespace {

struct FaultPlan {
  long killAt = 0;  // 0: never
  std::FILE* trace = nullptr;
  long passed = 0;

  FaultPlan() {
    if (const char* step = std::getenv("ARDENO_KILL_AT_STEP")) killAt = std::atol(step);
    if (const char* file = std::getenv("ARDENO_STEP_TRACE")) trace = std::fopen(file, "a");
  }
};

}  // namespace

void FaultPoint(const char* place) {
  static FaultPlan plan;
  if (plan.killAt == 0 && plan.trace == nullptr) return;
  ++plan.passed;
  if (plan.trace != nullptr) {
    std::fprintf(plan.trace, "%s\n", place);
    std::fflush(plan.trace);
  }
  if (plan.passed == plan.killAt) std::raise(SIGKILL);
}

}  // namespace ardeno
