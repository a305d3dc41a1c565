// Core dumps off.
#include "platform/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error.h"

namespace ardeno::platform {

void KeepSecretsOutOfCoreDumps() {
  const rlimit none{0, 0};
  // The limit alone does not stop a core_pattern that pipes to a handler.
  if (::setrlimit(RLIMIT_CORE, &none) != 0 || ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    throw Error(kErrRunTime, std::string("Cannot turn core dumps off: ") + std::strerror(errno));
  }
}

}  // namespace ardeno::platform
