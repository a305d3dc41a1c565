// The crash-test hook: SIGKILL at the Nth point that ARDENO_KILL_AT_STEP names.
#include "platform/kill_point.h"

#include <csignal>
#include <cstdlib>

namespace ardeno::platform {

namespace {

long KillStep() {
  static const long step = [] {
    const char* value = std::getenv("ARDENO_KILL_AT_STEP");
    if (value == nullptr || *value == '\0') return 0L;
    char* end = nullptr;
    const long parsed = std::strtol(value, &end, 10);
    return *end == '\0' && parsed > 0 ? parsed : 0L;
  }();
  return step;
}

}  // namespace

void PassKillPoint() {
  static long passed = 0;
  if (KillStep() == 0) return;
  if (++passed == KillStep()) std::raise(SIGKILL);
}

}  // namespace ardeno::platform
