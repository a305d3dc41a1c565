// How `ardeno` commands wait for the writer lock of a handheld folder: the
// `ardeno handheld` commands that write wait for whoever holds the folder,
// saying so, or refuse at once with --no-wait; `ardeno hotsync` refuses to
// start beside another session but waits for a command to finish.
#pragma once

#include <filesystem>
#include <string>

#include "platform/handheld_folder_lock.h"

namespace ardeno::tools {

inline constexpr const char* kNoWaitSwitch = "--no-wait";

// For an `ardeno handheld` command: waits with a message on standard error,
// or with noWait throws an error naming the holder.
platform::HandheldFolderLock::BusyHandler CommandBusyHandler(const std::filesystem::path& folder,
                                                             bool noWait);

// For a HotSync session: refuses when another session holds the folder.
platform::HandheldFolderLock::BusyHandler SessionBusyHandler(const std::filesystem::path& folder);

// The writer lock of the folder for the command `holder` names.
platform::HandheldFolderLock LockHandheldFolder(const std::filesystem::path& folder,
                                                const std::string& holder, bool noWait);

}  // namespace ardeno::tools
