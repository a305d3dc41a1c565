// Shows what a running HotSync does: the sync log's new lines on standard
// output as they are written, and the conduit's progress reports ("WHAT DONE
// TOTAL" lines) on standard error, as a redrawn bar on a terminal and as
// occasional plain lines in a pipe.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace ardeno::tools {

class HotSyncProgress {
 public:
  HotSyncProgress(std::filesystem::path syncLog, std::uintmax_t logStart,
                  std::filesystem::path progressFile, bool terminal);

  // Shows what the two files gained since the last call.
  void Poll();
  // Shows the rest and clears the bar.
  void Finish();

 private:
  void ShowLogLines(bool all);
  void ShowProgress(const std::string& line);
  void ClearBar();

  std::filesystem::path syncLog_, progressFile_;
  std::uintmax_t logOffset_, progressOffset_ = 0;
  std::string pendingLog_, pendingProgress_;
  bool terminal_;
  bool barShown_ = false;
  std::string lastWhat_;
  std::chrono::steady_clock::time_point lastPlain_{};
};

}  // namespace ardeno::tools
