// Counts of live instances and server locks, shared by every thread.
#include "utility_component/server_lifetime.h"

#include <atomic>

namespace ardeno::component {

namespace {

std::atomic<long> liveInstances{0};
std::atomic<long> serverLocks{0};

}  // namespace

void InstanceCreated() { ++liveInstances; }
void InstanceDestroyed() { --liveInstances; }

bool ChangeServerLock(bool lock) {
  if (lock) {
    ++serverLocks;
    return true;
  }
  long held = serverLocks.load();
  while (held > 0) {
    if (serverLocks.compare_exchange_weak(held, held - 1)) return true;
  }
  return false;
}

bool CanUnload() { return liveInstances.load() == 0 && serverLocks.load() == 0; }

}  // namespace ardeno::component
