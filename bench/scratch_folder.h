// Where a benchmark keeps its files: on the disk, never in memory, so that the
// cost of the flushes is measured.
#pragma once

#include <filesystem>
#include <string>

namespace ardeno::bench {

// A new folder named prefix-XXXXXX in $TMPDIR (else /tmp), or in the current
// folder when that is kept in memory (tmpfs). Throws std::runtime_error when it
// cannot be made.
std::filesystem::path NewScratchFolder(const std::string& prefix);

}  // namespace ardeno::bench
