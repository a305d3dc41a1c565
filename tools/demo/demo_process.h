// Runs one HotSync of the demo the way a user would: the toolbox in the
// program folder, `ardeno hotsync HANDHELD`, as a child process.
#pragma once

#include "tools/demo/demo_setup.h"

namespace ardeno::tools {

// Runs HotSync `number` with its output (standard output and error) in
// layout.HotSyncOutput(number), no terminal, every message box appended to
// layout.dialogLog, and every question answered "yes". Returns the exit status
// (128 + the signal for a child killed by one).
int RunDemoHotSync(const DemoLayout& layout, int number);

// Removes every ARDENO_ variable from this process's environment, and so from
// the HotSyncs it starts: the demo's settings come from its program folder alone.
void ForgetCallersSettings();

}  // namespace ardeno::tools
