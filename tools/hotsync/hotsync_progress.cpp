// The live view of a HotSync.
#include "tools/hotsync/hotsync_progress.h"

#include <iostream>

#include "platform/bounded_read.h"
#include "platform/secret_mask.h"

namespace ardeno::tools {

namespace {

// Follows two growing files and shows their new text. Poll reads both from the offsets reached
// before, holds an unfinished last line back in a pending string and passes whole lines on: log
// text to standard output, progress to standard error. Both streams can share one terminal, so
// barShown_ records whether a bar must be wiped before log text is printed. Finish belongs after
// the last write to the files.
constexpr int kBarWidth = 30;
constexpr std::size_t kMostBytesPerLook = 16 * 1024 * 1024;
constexpr auto kPlainInterval = std::chrono::seconds(2);

// What the file gained past offset; moves offset on.
std::string ReadNew(const std::filesystem::path& path, std::uintmax_t& offset) {
  const std::string text = platform::ReadRegularFileFrom(path, offset, kMostBytesPerLook);
  // Advances by what was read, not by the file's size, so text beyond one look's limit is left for
  // the next.
  offset += text.size();
  return text;
}

}  // namespace

HotSyncProgress::HotSyncProgress(std::filesystem::path syncLog, std::uintmax_t logStart,
                                 std::filesystem::path progressFile, bool terminal)
    : syncLog_(std::move(syncLog)),
      progressFile_(std::move(progressFile)),
      logOffset_(logStart),
      terminal_(terminal) {}

void HotSyncProgress::ClearBar() {
  if (!barShown_) return;
  std::cerr << "\r\033[K" << std::flush;
  barShown_ = false;
}

void HotSyncProgress::ShowLogLines(bool all) {
  pendingLog_ += ReadNew(syncLog_, logOffset_);
  // Without a newline rfind gives npos, and npos + 1 wraps to 0, so a partial line waits. A last
  // newline at index 2 gives 3, and the text after it stays pending.
  const std::size_t end = all ? pendingLog_.size() : pendingLog_.rfind('\n') + 1;
  if (end == 0 || pendingLog_.empty()) return;
  ClearBar();
  std::cout << platform::MaskSecrets(pendingLog_.substr(0, end)) << std::flush;
  pendingLog_.erase(0, end);
}

void HotSyncProgress::ShowProgress(const std::string& line) {
  // Split from the right, so WHAT may hold spaces: "Storing answers 5 20" gives "Storing answers",
  // 5 and 20.
  const std::size_t totalAt = line.rfind(' ');
  if (totalAt == std::string::npos || totalAt == 0) return;
  const std::size_t doneAt = line.rfind(' ', totalAt - 1);
  if (doneAt == std::string::npos) return;
  const std::string what = line.substr(0, doneAt);
  std::size_t done = 0, total = 0;
  try {
    done = std::stoul(line.substr(doneAt + 1, totalAt - doneAt - 1));
    total = std::stoul(line.substr(totalAt + 1));
  } catch (const std::exception&) {
    return;
  }
  if (terminal_) {
    // At 5 of 20 the bar gets 30 * 5 / 20 = 7 marks. A total of 0 shows a full bar instead of
    // dividing by zero, and min keeps a count above its total within the width.
    const int filled =
        total == 0 ? kBarWidth : static_cast<int>(kBarWidth * std::min(done, total) / total);
    std::cerr << "\r\033[K" << what << " [" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << done
              << "/" << total << std::flush;
    barShown_ = true;
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // A new WHAT or a completed count is printed at once; the interval only thins out the counts in
  // between.
  if (what == lastWhat_ && done < total && now - lastPlain_ < kPlainInterval) return;
  lastWhat_ = what;
  lastPlain_ = now;
  std::cerr << what << ": " << done << " of " << total << "\n";
}

void HotSyncProgress::Poll() {
  ShowLogLines(false);
  pendingProgress_ += ReadNew(progressFile_, progressOffset_);
  std::size_t newline;
  while ((newline = pendingProgress_.find('\n')) != std::string::npos) {
    ShowProgress(pendingProgress_.substr(0, newline));
    pendingProgress_.erase(0, newline + 1);
  }
}

void HotSyncProgress::Finish() {
  Poll();
  // Poll leaves a last line without a newline pending; this prints it as well.
  ShowLogLines(true);
  ClearBar();
}

}  // namespace ardeno::tools
