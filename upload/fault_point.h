// Places in the upload where a fault test may have the conduit die. With
// ARDENO_KILL_AT_STEP=N the process kills itself (SIGKILL, nothing cleaned
// up) at the Nth place it passes; with ARDENO_STEP_TRACE naming a file, the
// name of every place passed is appended to it, one a line. Without either
// variable a place costs a comparison.
#pragma once

namespace ardeno {

void FaultPoint(const char* place);

}  // namespace ardeno
