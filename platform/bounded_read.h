// Reading a file that someone named (a settings file, a document, a password
// file): a regular file only, and never more than a bound, so that a FIFO, a
// device such as /dev/zero or a huge file ends at once with an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ardeno::platform {

// Enough for any settings or password file.
inline constexpr std::size_t kSmallFileBytes = 64 * 1024;

// The whole file. Throws ardeno::Error (kErrRunTime) naming the file when it
// cannot be opened, is not a regular file, or holds more than maxBytes (then
// `bound` says what sets the limit, such as "the setting max_document_bytes").
std::string ReadBoundedFile(const std::string& path, std::size_t maxBytes,
                            const std::string& bound);

// At most maxBytes of what the file holds past offset: the empty text when it
// holds no more, is missing or is not a regular file. For logs that grow
// while they are watched.
std::string ReadRegularFileFrom(const std::string& path, std::uintmax_t offset,
                                std::size_t maxBytes);

}  // namespace ardeno::platform
