// How the program writes files that hold study data or logs: private to their
// owner, and never through a symbolic link planted where a file belongs.
#pragma once

#include <sys/types.h>

#include <string>

namespace ardeno::platform {

// New files and folders: only their owner may read them.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

// The system's words for a failure; for a symbolic link met where a file is
// written (ELOOP from O_NOFOLLOW), what was refused and that the link's target
// was left alone.
std::string FileErrorText(int error_number);

// Makes the folder and any missing parents with kPrivateFolderMode; folders
// that exist keep their modes. Throws ardeno::Error naming the folder.
void CreatePrivateFolders(const std::string& folder);

}  // namespace ardeno::platform
