// A hook for crash tests: the process can be made to die with SIGKILL, as in a
// power cut, at a chosen one of the points where it changes the handheld.
#pragma once

namespace ardeno::platform {

// Counts the calls in this process; when ARDENO_KILL_AT_STEP holds N, the Nth
// call kills the process. Without the variable it does nothing.
void PassKillPoint();

}  // namespace ardeno::platform
