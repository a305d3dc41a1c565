// Where a benchmark keeps its files: on the disk, never in memory, so that the
// cost of the flushes is measured.
#pragma once

#include <filesystem>

namespace ardeno::bench {

// $TMPDIR (else /tmp), or the current folder when that is kept in memory (tmpfs).
std::filesystem::path DiskScratchBase();

}  // namespace ardeno::bench
