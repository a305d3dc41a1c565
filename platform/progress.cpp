// Progress lines for the watcher of a HotSync, rate-limited so a per-record
// call stays cheap.
#include "platform/progress.h"

#include <fcntl.h>
#include <stdio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/private_files.h"

namespace ardeno::platform {

namespace {

// Appends progress lines to a file named by an environment variable, opened on the first report
// and kept open afterwards; a report that follows a written one too closely is dropped.
constexpr auto kInterval = std::chrono::milliseconds(200);

std::FILE* ProgressFile() {
  static std::FILE* file = [] {
    const char* path = std::getenv("ARDENO_PROGRESS_FILE");
    // The null result is kept like an opened file, so the variable is looked up once per process.
    if (!path || !*path) return static_cast<std::FILE*>(nullptr);
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND);
    return fd < 0 ? nullptr : ::fdopen(fd, "a");
  }();
  return file;
}

}  // namespace

void ReportProgress(std::string_view what, std::size_t done, std::size_t total) {
  std::FILE* file = ProgressFile();
  if (!file) return;
  static auto last = std::chrono::steady_clock::time_point{};
  const auto now = std::chrono::steady_clock::now();
  // The last step skips the time test: 10 of 10 is written even 1 ms after 9 of 10.
  if (done < total && now - last < kInterval) return;
  last = now;
  std::fprintf(file, "%.*s %zu %zu\n", static_cast<int>(what.size()), what.data(), done, total);
  std::fflush(file);
}

}  // namespace ardeno::platform
