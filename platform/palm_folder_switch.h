// Several database files of a handheld folder replaced together. Each new file
// is first written beside the folder's files under a hidden name; then one
// commit record, written atomically, names every file of the switch, and only
// then are the new files renamed into place. Whoever works in the folder next
// finishes a switch whose record exists and drops the new files of one whose
// record was never written, so a reader that goes through this store sees
// the old files whole or the new files whole, whenever a switch was cut.
// Every function here is for a caller that holds the folder's store lock
// exclusively.
#pragma once

#include <filesystem>
#include <utility>
#include <vector>

#include "platform/sync_suite.h"

namespace ardeno::platform {

// The hidden commit record of a switch in progress.
inline constexpr const char* kSwitchRecordFileName = ".palm-switch";

// True when a switch was committed and not yet finished.
bool SwitchPending(const std::filesystem::path& folder);

// Writes the files (paths in `folder`, with their images) and switches them in
// together, removing each one's change journal.
void SwitchFilesTogether(const std::filesystem::path& folder,
                         const std::vector<std::pair<std::filesystem::path, Bytes>>& files);

// Finishes a committed switch, or drops the new files of one never committed.
void SettleSwitch(const std::filesystem::path& folder);

}  // namespace ardeno::platform
