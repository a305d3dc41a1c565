// A hook for crash tests: the process can be made to die with SIGKILL, as in a
// power cut, at a chosen one of the points where it changes the handheld or the
// study database. With ARDENO_KILL_AT_STEP=N the Nth point passed kills the
// process (a forked child reads the variables anew and counts its own points);
// with ARDENO_STEP_TRACE naming a file, the name of every point passed
// is appended to it, one a line. Without either variable a point costs a
// look at two flags.
#pragma once

namespace ardeno::platform {

// One point, counted in this process.
void PassKillPoint(const char* place);

}  // namespace ardeno::platform
