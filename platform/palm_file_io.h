// Whole-file reads and crash-safe file replacement: the handheld folder's files
// and every file the programs write whole (exports, pages, transcripts).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/private_files.h"
#include "platform/sync_suite.h"

namespace ardeno::platform {

// What tells whether a file changed on disk since it was last looked at.
struct FileIdentity {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const;
};

// The file's identity now; a missing file is not present. Throws
// ardeno::Error (kErrHandheld) when the file cannot be examined.
FileIdentity Identify(const std::filesystem::path& path);

// Throws ardeno::Error (kErrHandheld) when the file cannot be read.
Bytes ReadFileBytes(const std::filesystem::path& path);

// Replaces (or creates) the file so that a crash leaves either the old or the
// new content: a new hidden temporary file beside it is written, flushed to
// disk and renamed over the old one. The file itself is never opened, so
// another user's file is replaced, never rewritten, and gets kPrivateFileMode.
void ReplaceFileAtomically(const std::filesystem::path& path, const Bytes& content);
// The same, the content written to a stream as it is made, so that a large
// file is never held whole.
void ReplaceFileAtomically(const std::filesystem::path& path,
                           const std::function<void(std::ostream&)>& write);

// Every function here refuses a name that is not a regular file (a FIFO or a
// device is never waited on) and, when writing, a symbolic link in its place
// (the failure names it; its target is left untouched); a missing file is
// created with kPrivateFileMode, and a file of the user's own keeps its mode.

// Creates or overwrites the file in place.
void WriteFileBytes(const std::filesystem::path& path, const Bytes& content);

// Appends bytes to the file, creating it when missing.
void AppendFileBytes(const std::filesystem::path& path, const Bytes& content);

// Cuts the file to its first `size` bytes.
void TruncateFile(const std::filesystem::path& path, std::uintmax_t size);

// Removes the file; a file that is already gone is no failure.
void RemoveFileIfPresent(const std::filesystem::path& path);

// Removes the hidden temporary files (".NAME.tmp-PID", ".NAME.new-PID") in
// the folder. Only for a caller that holds the folder's writer lock and its
// store lock: a writer keeps such a file only while it holds one of them, so
// every file found then was left by a writer that died, zombies included.
void RemoveLeftoverTemporaries(const std::filesystem::path& folder);

// Makes a completed rename or removal in the folder durable.
void SyncFolder(const std::filesystem::path& folder);

[[noreturn]] void ThrowFileError(const std::string& action, const std::filesystem::path& path,
                                 int error_number);

}  // namespace ardeno::platform
