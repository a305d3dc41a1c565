// Runs one HotSync of the demo the way a user would: the toolbox in the
// program folder, `ardeno hotsync HANDHELD`, as a child process.
#pragma once

#include "tools/demo/demo_setup.h"

namespace ardeno::tools {

// Runs HotSync `number` with its output (standard output and error) in
// layout.HotSyncOutput(number), no terminal, every message box appended to
// layout.dialogLog, and every question answered "yes". The settings come from
// the program folder alone: their environment overrides are removed. Returns
// the exit status (128 + the signal for a child killed by one).
int RunDemoHotSync(const DemoLayout& layout, int number);

}  // namespace ardeno::tools
