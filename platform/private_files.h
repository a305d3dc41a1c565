// How the program reads and writes files by name: regular files only (a FIFO
// or a device is never waited on), writes private to their owner and never
// through a symbolic link planted where a file belongs.
#pragma once

#include <sys/types.h>

#include <string>

namespace ardeno::platform {

// New files and folders: only their owner may read them.
inline constexpr mode_t kPrivateFileMode = 0600;
inline constexpr mode_t kPrivateFolderMode = 0700;

// Not a system error number: the failure of a name that holds a FIFO, a device,
// a socket or a folder where a regular file belongs.
inline constexpr int kNotRegularFile = 1 << 20;

// The system's words for a failure; for a symbolic link met where a file is
// written (ELOOP from O_NOFOLLOW), what was refused and that the link's target
// was left alone; for kNotRegularFile, that only regular files are used.
std::string FileErrorText(int error_number);

// open(2) for the program's own files: close-on-exec, without waiting on a FIFO
// or a device, never following a link when writing, creating with
// kPrivateFileMode. What is opened must be a regular file; -1 with errno set
// (kNotRegularFile for anything else) when it cannot be.
int OpenRegularFile(const char* path, int flags);

// Makes the folder and any missing parents with kPrivateFolderMode; folders
// that exist keep their modes. Throws ardeno::Error naming the folder.
void CreatePrivateFolders(const std::string& folder);

}  // namespace ardeno::platform
