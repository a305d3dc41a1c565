// The crash-test hook: one count of points for the whole process, so a test can
// aim at any step of a HotSync, the upload's and the protocol push's alike.
#include "platform/kill_point.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>

#include <atomic>

#include "platform/private_files.h"

namespace ardeno::platform {

namespace {

struct KillPlan {
  long killAt = 0;  // 0: never
  std::FILE* trace = nullptr;
  long passed = 0;

  KillPlan() {
    if (const char* step = std::getenv("ARDENO_KILL_AT_STEP"); step && *step) {
      char* end = nullptr;
      const long parsed = std::strtol(step, &end, 10);
      if (*end == '\0' && parsed > 0) killAt = parsed;
    }
    if (const char* file = std::getenv("ARDENO_STEP_TRACE"); file && *file) {
      const int fd = OpenRegularFile(file, O_WRONLY | O_CREAT | O_APPEND);
      if (fd >= 0) trace = ::fdopen(fd, "a");
    }
  }
};

// Set in a forked child: its plan is read anew. A flag, since asking for the
// process id at every point would cost a system call each.
std::atomic<bool> forked{false};

void NoteFork() { forked = true; }

}  // namespace

void PassKillPoint(const char* place) {
  static KillPlan plan;
  [[maybe_unused]] static const int watching = ::pthread_atfork(nullptr, nullptr, NoteFork);
  // A forked child counts its own points, as its own environment says.
  if (forked.exchange(false)) {
    if (plan.trace != nullptr) std::fclose(plan.trace);
    plan = KillPlan();
  }
  if (plan.killAt == 0 && plan.trace == nullptr) return;
  ++plan.passed;
  if (plan.trace != nullptr) {
    std::fprintf(plan.trace, "%s\n", place);
    std::fflush(plan.trace);
  }
  if (plan.passed == plan.killAt) std::raise(SIGKILL);
}

}  // namespace ardeno::platform
