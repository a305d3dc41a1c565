// Whether a run has a study folder to work in. The conduit's own folder serves
// as one only for a copy of the programs: an installation (the programs with
// their data folder beside them, as in /usr/bin) is never written to.
#pragma once

#include <filesystem>
#include <string>

namespace ardeno::platform {

// True when the folder holds installed programs: their data folder lies beside it.
bool HoldsInstalledPrograms(const std::filesystem::path& folder);

// Empty when the run may go on; else why it has no study folder, with the fix.
std::string StudyFolderRefusal();

}  // namespace ardeno::platform
