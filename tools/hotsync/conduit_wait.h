// Waiting for the conduit while showing what it writes: woken by the kernel
// when the conduit ends (a pidfd) or when a watched folder changes (inotify),
// never by a timer, so a HotSync ends the moment its conduit does.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <vector>

#include "tools/hotsync/hotsync_progress.h"

namespace ardeno::tools {

// Waits for the child to end, calling progress.Poll() whenever a file in one
// of the folders changes. Returns the child's wait status; -1 when it cannot be
// waited for.
int WaitShowingProgress(pid_t child, HotSyncProgress& progress,
                        const std::vector<std::filesystem::path>& folders);

}  // namespace ardeno::tools
